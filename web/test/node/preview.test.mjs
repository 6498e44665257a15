// The preview a moving slider shows: the pose as the change would leave it,
// with the document and its history untouched.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { loadCore } from './support.mjs';

const core = await loadCore();

// A grey ramp with no pure black, set to Threshold (whose note names the
// threshold), wide enough that scales and thresholds each give another
// sprite; a second pose is taken too, so that pose 1's screen place depends
// on pose 0.
function greySession() {
  const s = new core.Session();
  const width = 40;
  const height = 24;
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const level = 10 + ((i % width) * 6 + Math.floor(i / width) * 3) % 240;
    rgba.set([level, level, level, 255], i * 4);
  }
  assert.equal(s.takePicture(0, width, height, rgba, 'ramp.png', 'png'), '');
  assert.equal(s.takePicture(1, width, height, rgba, 'ramp.png', 'png'), '');
  for (const pose of [0, 1])
    assert.equal(s.setMode(pose, 1), '');
  return s;
}

test('a preview is the pose the change would make, and the session is left as it was', () => {
  const cases = [
    // [pose, threshold, scale]
    [0, 30, 100],
    [0, 80, 100],
    [0, 50, 40],
    [1, 20, 60],
    [0, 1, 1],
  ];
  for (const [pose, threshold, scale] of cases) {
    const what = `pose ${pose} at ${threshold} % and scale ${scale} %`;
    const s = greySession();
    const before = { state: s.state(), saved: s.serialise() };
    const shown = s.preview(pose, threshold, scale);
    assert.deepEqual(s.state(), before.state, `${what}: state`);
    assert.deepEqual(s.serialise(), before.saved, `${what}: document`);
    assert.equal(s.setThreshold(pose, threshold), '');
    assert.equal(s.setScale(pose, scale), '');
    assert.deepEqual(shown, s.pose(pose), what);
    s.delete();
  }
});

test('the previewed sprites differ by threshold and scale, and the note names the previewed threshold', () => {
  const s = greySession();
  const at30 = s.preview(0, 30, 100);
  const at70 = s.preview(0, 70, 100);
  assert.notDeepEqual(at30.packed, at70.packed);
  assert.equal(at30.startNote, 'No pure black: Threshold 30 %');
  const half = s.preview(0, 50, 50);
  assert.deepEqual([half.width, half.height, half.bytesText], [20, 12, '36 bytes']);
  s.delete();
});

test('a pose with no kept picture has no preview; a value out of range throws, changing nothing', () => {
  const s = greySession();
  assert.equal(s.resize(2, 8, 8), '');
  assert.equal(s.preview(2, 30, 100), null, 'a drawn sprite');
  assert.equal(s.preview(3, 30, 100), null, 'an empty pose');
  const before = s.state();
  for (const [pose, threshold, scale] of [[0, 0, 100], [0, 100, 100], [0, 50, 0], [0, 50, 101], [5, 50, 100]])
    assert.throws(() => s.preview(pose, threshold, scale), Error, `${pose}, ${threshold}, ${scale}`);
  assert.deepEqual(s.state(), before);
  s.delete();
});
