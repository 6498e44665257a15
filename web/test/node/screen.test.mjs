// The calculator screen the page shows, drawn by the module, against the
// desktop's: the command line's `export screen` of the same enemy, pixel
// for pixel, RobotTo outline included, for a normal sprite that fits, one
// wider and one taller than the screen, at each export scale.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { loadCore, runCli, tempFolder } from './support.mjs';

const core = await loadCore();
const kRobotTo = [160, 170, 126];

// A width × height picture of pure black and white, its edges black so that
// the sprite keeps the picture's size.
function picture(width, height) {
  const rgba = new Uint8Array(width * height * 4).fill(255);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x)
      if (x === 0 || y === 0 || x === width - 1 || y === height - 1 || (x * 3 + y) % 5 === 0)
        rgba.fill(0, (y * width + x) * 4, (y * width + x) * 4 + 3);
  return [width, height, rgba];
}

function enemy(width, height) {
  const s = new core.Session();
  for (let pose = 0; pose < 5; ++pose)
    assert.equal(s.takePicture(pose, ...picture(width, height), 'p.png', 'png'), '');
  assert.equal(s.setSettings({ name: 'Screen', minHP: '10', maxHP: '20', money: '5', itemText: 'Potion' }), '');
  return s;
}

// The desktop's PNG as 8-bit RGBA.
function desktopScreen(folder, asm, zoom) {
  writeFileSync(path.join(folder, 'Screen.asm'), asm);
  const out = path.join(folder, `screen-${zoom}.png`);
  const run = runCli(['export', 'screen', '--scale', `${zoom}`, 'Screen.asm', out], folder);
  assert.equal(run.status, 0, run.stderr);
  return new Uint8Array(execFileSync('convert', [out, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 24 }));
}

const pixelsOf = (rgba, colour) => {
  let n = 0;
  for (let i = 0; i < rgba.length; i += 4) if (rgba[i] === colour[0] && rgba[i + 1] === colour[1] && rgba[i + 2] === colour[2]) ++n;
  return n;
};

test('the module draws the screen of the normal sprite as the desktop exports it, outline and all', (t) => {
  const cases = [
    // [width, height, zoom]
    [8, 6, 1],
    [30, 20, 2],
    [100, 10, 3],  // wider than the screen: cut off at the left, the outline's left side too
    [12, 70, 4],   // taller: cut off at the top
  ];
  for (const [width, height, zoom] of cases) {
    const what = `a ${width} x ${height} normal sprite at zoom ${zoom}`;
    const s = enemy(width, height);
    const created = s.create();
    assert.equal(created.refusal, null, `${what}: ${JSON.stringify(created.refusal)}`);
    const shown = s.screen(0, zoom);
    assert.deepEqual([shown.width, shown.height], [96 * zoom, 64 * zoom], what);
    const desktop = desktopScreen(tempFolder(t), created.asm, zoom);
    assert.equal(shown.rgba.length, desktop.length, what);
    let differing = 0;
    for (let i = 0; i < desktop.length; i += 4)
      if (shown.rgba.subarray(i, i + 4).some((v, k) => v !== desktop[i + k])) ++differing;
    assert.equal(differing, 0, `${what}: ${differing} pixels differ from the desktop's`);
    assert.ok(pixelsOf(shown.rgba, kRobotTo) > 0, `${what}: no RobotTo outline`);
    assert.equal(shown.note, s.pose(0).screenNote, what);
    s.delete();
  }
});

test('a zoom outside 1 to 16 is refused, the battle sketch is drawn at any zoom within', () => {
  const s = enemy(8, 6);
  for (const zoom of [0, 17]) {
    assert.throws(() => s.screen(0, zoom), /zoom/);
    assert.throws(() => s.battleScreen(0, zoom), /zoom/);
  }
  const frame = s.battleScreen(0, 16);
  assert.deepEqual([frame.width, frame.height, frame.rgba.length], [96 * 16, 64 * 16, 96 * 64 * 256 * 4]);
  s.delete();
});
