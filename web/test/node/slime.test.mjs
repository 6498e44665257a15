// The Slime enemy made in the module: its NAME.asm byte for byte the golden
// file, its NAME.8XP the Linux build chain's, and the work in progress kept
// and restored whole.

import assert from 'node:assert/strict';
import { copyFileSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { makeSlime } from './slime.mjs';
import { linuxBuild, loadCore, makeProgram, root, tempFolder } from './support.mjs';

const golden = readFileSync(path.join(root, 'tests/core/data/Slime.asm'));

test('Slime: NAME.asm byte for byte the golden file, NAME.8XP the Linux chain\'s', async (t) => {
  const core = await loadCore();
  const s = makeSlime(core);
  const created = s.create();
  assert.equal(created.refusal, null);
  assert.equal(created.fileName, 'Slime.asm');
  assert.equal(created.programName, 'SLIME');
  assert.deepEqual(Buffer.from(created.asm), golden);

  const folder = tempFolder(t);
  copyFileSync(path.join(root, 'tests/core/data/Slime.asm'), path.join(folder, 'Slime.asm'));
  const linux = linuxBuild(folder, 'Slime');
  const web = await makeProgram(core, created.asm, 'Slime');
  assert.equal(web.error, undefined, web.log);
  assert.deepEqual(Buffer.from(web.bytes), linux);

  const state = s.state();
  assert.equal(state.unsaved, false, 'Create keeps the written enemy as saved');
  assert.deepEqual(Array.from(state.poses[0].packed), [0x3c, 0xff, 0x81]);
  assert.equal(state.poses[0].bytesText, '3 bytes');
  s.delete();
});

test('Slime: opened from its file, it is written back identically', async () => {
  const core = await loadCore();
  const s = new core.Session();
  assert.equal(s.open(golden, 'Slime.asm'), '');
  assert.equal(s.state().undoName, 'Open Slime.asm');
  assert.deepEqual(Buffer.from(s.create().asm), golden);
  s.delete();
});

test('the work in progress comes back whole after a reload, kept pictures included', async () => {
  const core = await loadCore();
  const s = makeSlime(core);
  // A grey picture, so the kept picture matters: a new threshold converts it again.
  const grey = new Uint8Array(20 * 10 * 4);
  for (let i = 0; i < 200; ++i) grey.set([i, i, i, 255], i * 4);
  assert.equal(s.takePicture(3, 20, 10, grey, 'grey.png', 'png'), '');
  const saved = s.serialise();

  const reloaded = new (await loadCore()).Session();
  assert.equal(reloaded.restore(saved), '');
  const before = s.state();
  const after = reloaded.state();
  for (const key of ['poses', 'settings', 'unsaved', 'fileName']) assert.deepEqual(after[key], before[key], key);
  assert.equal(reloaded.setThreshold(3, 80), '');
  assert.equal(s.setThreshold(3, 80), '');
  assert.deepEqual(reloaded.pose(3), s.pose(3));

  // A photo's levels cost their two bytes each beside its sprite and marks
  // (a bit a pixel each), a flat picture's almost nothing.
  const side = 300;
  const noise = new Uint8Array(side * side * 4).map((_, i) => (i % 4 === 3 ? 255 : (i * 7919) % 251));
  const photo = new core.Session();
  assert.equal(photo.takePicture(0, side, side, noise, 'photo.png', 'png'), '');
  const photoBytes = photo.serialise().length;
  const packedBoth = 2 * Math.ceil(side / 8) * side;
  assert.ok(photoBytes < side * side * 2 * 1.01 + packedBoth + 4096, `${photoBytes} bytes for ${side * side} levels`);
  assert.equal(photo.takePicture(0, side, side, new Uint8Array(side * side * 4).fill(255), 'flat.png', 'png'), '');
  assert.ok(photo.serialise().length < 4096 + packedBoth, 'a flat picture is kept in runs');
  const again = new core.Session();
  assert.equal(again.restore(photo.serialise()), '');
  assert.deepEqual(again.pose(0), photo.pose(0));
  photo.delete();
  again.delete();

  const damaged = saved.slice(0, saved.length - 3);
  const message = reloaded.restore(damaged);
  assert.match(message, /could not be restored: the saved work is cut short/);
  assert.deepEqual(reloaded.pose(3), s.pose(3), 'a refused restore changes nothing');
  s.delete();
  reloaded.delete();
});
