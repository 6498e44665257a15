// The sprite drawing the page shows, from the desktop's own code in the
// module: the binding's choices (scale, grid, marks, the box) reach it, an
// empty sprite draws nothing, and what the drawing cannot take is refused.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { loadCore } from './support.mjs';

const core = await loadCore();

// Colours by letter: X set, . clear, o marked, # box, and the editing box's
// grid line on set (x) and on marked (m) pixels.
const kColours = {
  X: [0, 0, 0], '.': [255, 255, 255], o: [255, 96, 0], '#': [212, 212, 212], x: [21, 21, 21], m: [234, 101, 21],
};

function rows({ width, height, rgba }) {
  const letter = Object.fromEntries(Object.entries(kColours).map(([k, c]) => [c.join(), k]));
  return Array.from({ length: height }, (_, y) => Array.from({ length: width }, (_, x) =>
    letter[[...rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)].join()] ?? '?').join(''));
}

// Two pixels side by side: the left set, the right clear but marked.
const kPair = { width: 2, height: 1, packed: new Uint8Array([0x80]), marked: new Uint8Array([0x40]) };
const kNone = { width: 0, height: 0, packed: new Uint8Array(0), marked: new Uint8Array(0) };

test('a sprite is drawn at its scale, with marks and the grid only when asked', () => {
  const cases = [
    // [what, scale, grid, marks, the image's rows at its top left (as many as given)]
    ['1:1 with marks', { up: 1, down: 1 }, false, true, ['Xo']],
    ['1:1 without marks', { up: 1, down: 1 }, false, false, ['X.']],
    ['shrunk 1:2: the darkest of the block', { up: 1, down: 2 }, false, true, ['X']],
    ['8:1 with grid: the top row and left column of each square', { up: 8, down: 1 }, true, true,
      ['xxxxxxxxmmmmmmmm', 'xXXXXXXXmooooooo']],
    ['7:1 with grid: too small for one', { up: 7, down: 1 }, true, true, ['XXXXXXXooooooo']],
  ];
  for (const [what, scale, grid, marks, expected] of cases) {
    const image = core.spriteImage(kPair, scale, grid, marks);
    assert.deepEqual(rows(image).slice(0, expected.length).map((r) => r.slice(0, expected[0].length)), expected, what);
    assert.deepEqual([image.width, image.height], scale.down > 1 ? [1, 1] : [2 * scale.up, scale.up], what);
  }
  assert.equal(core.spriteImage(kNone, { up: 1, down: 1 }, false, true), null);
});

test('a box holds the sprite at the scale given, centred, left and top taking the odd pixel', () => {
  assert.deepEqual(rows(core.boxImage(kPair, 5, 3, { up: 1, down: 1 }, true)), ['#####', '#Xo##', '#####']);
  assert.deepEqual(rows(core.boxImage(kPair, 5, 3, { up: 1, down: 1 }, false)), ['#####', '#X.##', '#####']);
  assert.deepEqual(rows(core.boxImage(kNone, 2, 2, { up: 1, down: 1 }, true)), ['##', '##']);
  assert.deepEqual(core.scaleFor(2, 1, 5, 3), { up: 2, down: 1 });
  assert.deepEqual(core.scaleFor(40, 10, 5, 3), { up: 1, down: 8 });
});

test('what the drawing cannot take is refused', () => {
  const cases = [
    ['packed rows of another length', () => core.spriteImage({ ...kPair, packed: new Uint8Array(2) }, { up: 1, down: 1 }, false, false)],
    ['marks of another size', () => core.spriteImage({ ...kPair, marked: new Uint8Array(2) }, { up: 1, down: 1 }, false, true)],
    ['a scale both up and down', () => core.spriteImage(kPair, { up: 2, down: 2 }, false, false)],
    ['an empty box', () => core.boxImage(kPair, 0, 3, { up: 1, down: 1 }, false)],
    ['a sprite larger than its box at that scale', () => core.boxImage(kPair, 3, 3, { up: 2, down: 1 }, false)],
  ];
  for (const [what, call] of cases)
    assert.throws(call, Error, what);
});
