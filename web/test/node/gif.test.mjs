// A GIF's five frames held beside its first frame: Yes takes them as the
// five poses in one step, each read as a picture taken into its pose is
// read; No, or frames that cannot be held, leave the first frame as any
// picture is taken.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { loadCore, pictureOfRows } from './support.mjs';

const core = await loadCore();

const kFrames = [
  pictureOfRows(['XXXX', 'X..X']),
  pictureOfRows(['gggg', 'g..g']),
  pictureOfRows(['X  X', '.XX.']),
  pictureOfRows(['..XX', 'XX..']),
  pictureOfRows(['.X.X', 'X.X.']),
];
// A first frame that is a pose sheet of its own (five parts).
const kSheet = pictureOfRows(['X.X.X.X.X', 'X.X.X.X.X']);

function holdGif(s, pose, first, frames) {
  assert.equal(s.holdPicture(pose, ...first, 'walk.gif', 'gif'), '');
  frames.forEach((frame, i) => assert.equal(s.holdFrame(i, ...frame), ''));
  return s;
}

test('Yes: each frame into its pose as takePicture reads it, one step; one undo takes all back', () => {
  const s = holdGif(new core.Session(), 3, kFrames[0], kFrames);
  assert.equal(s.heldIsSheet(), true);
  assert.equal(s.state().canUndo, false, 'holding changes nothing');
  assert.equal(s.takeHeld(true), '');
  const plain = new core.Session();
  kFrames.forEach((frame, i) => plain.takePicture(i, ...frame, 'walk.gif', 'gif'));
  assert.deepEqual(s.state().poses, plain.state().poses);
  assert.equal(s.state().poses[1].modeName, 'Auto', 'each frame its own starting conversion');
  assert.equal(s.state().poses[0].modeName, 'Exact black', 'two-tone art keeps Exact black');
  assert.equal(s.state().undoName, 'walk.gif into the five poses');
  assert.equal(s.undo(), true);
  assert.ok(s.state().poses.every((p) => p.width === 0));
  assert.equal(s.state().canUndo, false);
  s.delete();
  plain.delete();
});

test('the five frames come before a sheet the first frame is; without all five, the first frame as before', () => {
  const tooLarge = 1 + Math.floor(core.limits().maxPicturePixels / 5 / 4096);
  const cases = [
    // [what, first frame, frames handed in, the answer, asked, what the answer takes]
    ['a sheet with five frames', kSheet, kFrames, true, true, 'frames'],
    ['a sheet with four frames', kSheet, kFrames.slice(0, 4), true, true, 'sheet'],
    ['four frames', kFrames[0], kFrames.slice(0, 4), true, false, 'first'],
    ['five frames, No', kFrames[0], kFrames, false, true, 'first'],
  ];
  for (const [what, first, frames, yes, asked, gives] of cases) {
    const s = holdGif(new core.Session(), 0, first, frames);
    assert.equal(s.heldIsSheet(), asked, what);
    assert.equal(s.takeHeld(yes), '', what);
    const plain = new core.Session();
    if (gives === 'frames')
      frames.forEach((frame, i) => plain.takePicture(i, ...frame, 'walk.gif', 'gif'));
    else
      assert.equal(plain.holdPicture(0, ...first, 'walk.gif', 'gif') + plain.takeHeld(gives === 'sheet'), '');
    assert.deepEqual(s.state().poses, plain.state().poses, what);
    s.delete();
    plain.delete();
  }

  // Frames refused (over the five frames' bound, cut short) are let go; the sheet stays.
  for (const refused of [[4096, tooLarge, new Uint8Array(0)], [4, 2, new Uint8Array(5)]]) {
    const s = holdGif(new core.Session(), 0, kSheet, kFrames.slice(0, 4));
    assert.notEqual(s.holdFrame(4, ...refused), '');
    assert.equal(s.heldIsSheet(), true, 'the first frame\'s sheet');
    assert.equal(s.holdFrame(4, ...kFrames[4]), '');
    assert.equal(s.heldIsSheet(), true);
    assert.equal(s.takeHeld(true), '');
    assert.equal(s.state().poses[1].width, 1, 'the sheet\'s parts, not the frames');
    s.delete();
  }
  const s = holdGif(new core.Session(), 0, kFrames[0], []);
  assert.match(s.holdFrame(0, 4096, tooLarge, new Uint8Array(0)), /holds more frames than can be taken/);
  s.delete();
});

test('frames with nothing held change nothing; a frame outside 0..4 is the page\'s fault', () => {
  const s = new core.Session();
  assert.equal(s.holdFrame(0, ...kFrames[0]), '');
  assert.equal(s.heldIsSheet(), false);
  assert.equal(s.takeHeld(true), '');
  assert.equal(s.state().canUndo, false);
  assert.throws(() => s.holdFrame(5, ...kFrames[0]));
  s.delete();
});
