// A pose sheet taken in: held until the page has asked, then into the five
// poses as one step, each pose its part of the picture under the whole's
// conversion, or into the current pose alone.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { loadCore, pictureOfRows } from './support.mjs';

const core = await loadCore();

const kSheet = pictureOfRows(['g.gg.g.g..g', 'g..g.g.g..g', '.....g.....']);

function held(s, pose, rows = kSheet) {
  assert.equal(s.holdPicture(pose, ...rows, 'sheet.png', 'png'), '');
  return s;
}

test('Yes: the five poses in one step, each its part under the whole\'s conversion; one undo takes all back', () => {
  const s = held(new core.Session(), 2);
  assert.equal(s.heldIsSheet(), true);
  assert.equal(s.state().canUndo, false, 'holding changes nothing');
  assert.equal(s.takeHeld(true), '');
  const { poses, undoName } = s.state();
  assert.equal(undoName, 'sheet.png into the five poses');
  assert.deepEqual(poses.map((p) => [p.width, p.height]), [[1, 2], [2, 2], [1, 3], [1, 2], [1, 2]]);
  // Greys: more than two-tone art, so the whole starts at Auto, and each
  // part is its own subject.
  for (const p of poses) {
    assert.equal(p.modeName, 'Auto');
    assert.deepEqual([p.pictureWidth, p.pictureHeight], [p.width, p.height]);
    assert.equal(p.startNote, '');
  }
  assert.equal(s.undo(), true);
  assert.ok(s.state().poses.every((p) => p.width === 0));
  assert.equal(s.state().canUndo, false);
  s.delete();
});

test('No, or anything else than a sheet taken as one: the current pose alone, as takePicture does', () => {
  const cases = [
    ['No', kSheet, false],
    ['four parts', pictureOfRows(['X.X.X.XX']), true],
    ['six parts', pictureOfRows(['X.X.X.X.X.X']), true],
  ];
  for (const [what, rows, asSheet] of cases) {
    const s = held(new core.Session(), 1, rows);
    assert.equal(s.heldIsSheet(), !asSheet, what);
    assert.equal(s.takeHeld(asSheet), '', what);
    const plain = new core.Session();
    plain.takePicture(1, ...rows, 'sheet.png', 'png');
    assert.deepEqual(s.state(), plain.state(), what);
    assert.equal(s.state().undoName, 'sheet.png into high attack', what);
    s.delete();
    plain.delete();
  }
});

test('what is held goes with the next hold, with takeHeld, and when its pose changes meanwhile', () => {
  const s = held(new core.Session(), 0);
  assert.notEqual(s.holdPicture(0, 1, 1, new Uint8Array(3), 'cut.png', 'png'), '', 'a refused hold');
  assert.equal(s.heldIsSheet(), false);
  assert.equal(s.takeHeld(true), '');
  assert.equal(s.state().canUndo, false);

  held(s, 0);
  assert.equal(s.takeHeld(false), '');
  assert.equal(s.takeHeld(true), '', 'taken once');
  assert.equal(s.state().undoName, 'sheet.png into normal');

  held(s, 0);
  s.invert(0);
  assert.equal(s.takeHeld(true), '');
  assert.equal(s.state().undoName, 'Invert normal', 'the pose changed: nothing taken');
  s.delete();
});
