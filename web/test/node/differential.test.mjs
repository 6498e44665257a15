// Random enemies made twice, by the native command line (create --build) and
// by the module with its build chain: every NAME.asm and NAME.8XP byte for
// byte equal, and a refusal on one side a refusal on the other. The battle
// animation of each built one too, at a scale of 1 to 4, against export
// battle: poses cut off at the screen's edges and large ones included.
// PALVORN_WEB_SEED repeats a run; PALVORN_WEB_ENEMIES sets how many.

import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { loadCore, makeProgram, random, runCli, tempFolder, writePng } from './support.mjs';

const seed = Number(process.env.PALVORN_WEB_SEED ?? Date.now() % 1000000);
const count = Number(process.env.PALVORN_WEB_ENEMIES ?? 40);
console.log(`differential seed ${seed} (PALVORN_WEB_SEED=${seed} repeats it), ${count} enemies`);

const modes = ['exact', 'threshold', 'floyd-steinberg', 'atkinson', 'ordered', 'auto'];
const items = ['Potion', 'heal leaf', 'FULL HEAL', 'STR Apple', 'DEF Apple', 'BLK Apple', 'none'];
const sliders = ['high-defense', 'low-defense', 'high-attack', 'low-attack', 'special-attack', 'block-chance', 'attacks'];

// A picture of one of four kinds: pure black on white (plain two-tone: it
// starts at Exact black), greys (it starts at Auto), see-through black, or
// all of them.
function picture(r, width, height) {
  const kind = r.pick(['black', 'grey', 'alpha', 'mixed']);
  const rgba = new Uint8Array(width * height * 4);
  const blob = r.next();  // how much of it is dark
  for (let i = 0; i < width * height; ++i) {
    const dark = r.next() < blob;
    let px;
    if (kind === 'black' || (kind === 'mixed' && r.chance(0.3))) px = dark ? [0, 0, 0, 255] : [255, 255, 255, 255];
    else if (kind === 'grey' || (kind === 'mixed' && r.chance(0.5))) {
      const g = dark ? r.int(1, 120) : r.int(121, 255);
      px = [g, Math.min(255, g + r.int(0, 3)), g, 255];
    } else px = dark ? [0, 0, 0, r.pick([0, 1, 127, 128, 254, 255])] : [255, 255, 255, r.int(0, 255)];
    rgba.set(px, i * 4);
  }
  return { width, height, rgba };
}

function enemy(r, n) {
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
  let name = r.pick([...letters]);
  for (let i = r.int(0, 6); i > 0; --i) name += r.pick([...letters, ...'0123456789', ' ', '-', '_']);
  name = name.trimEnd() + String(n % 10);
  const minHP = r.int(0, 250);
  const e = {
    name: name.slice(0, 8),
    minHP, maxHP: r.int(minHP + 1, 999), money: r.int(0, 99), item: r.pick(items),
    sliders: Object.fromEntries(sliders.map((k) => [k, r.int(k === 'block-chance' ? 2 : 1, 9)])),
    fit: r.chance(0.25),
    scale: null, convert: null, threshold: null, background: null, outline: null,
    steps: ['invert', 'flip-h', 'flip-v', 'trim'].filter(() => r.chance(0.2)),
  };
  if (!e.fit && r.chance(0.3)) e.scale = r.int(1, 100);
  if (r.chance(0.5)) {
    e.convert = r.pick(modes);
    if (e.convert !== 'exact' && r.chance(0.7)) e.threshold = r.int(1, 99);
    if (e.convert === 'auto') {
      if (r.chance(0.5)) e.background = r.pick(['keep', 'clear']);
      if (r.chance(0.5)) e.outline = r.pick(['on', 'off']);
    }
  }
  // Small enough to pack into 200 bytes at full size; larger ones for Fit.
  e.pictures = Array.from({ length: 5 }, () =>
    e.fit ? picture(r, r.int(1, 300), r.int(1, 200)) : picture(r, r.int(1, 40), r.int(1, 40)));
  return e;
}

function cliArgs(e, folder, files) {
  const args = ['create', '--name', e.name, '--min-hp', `${e.minHP}`, '--max-hp', `${e.maxHP}`,
    '--money', `${e.money}`, '--item', e.item, '--folder', folder, '--build'];
  for (const [k, v] of Object.entries(e.sliders)) args.push(`--${k}`, `${v}`);
  if (e.fit) args.push('--fit');
  if (e.scale) args.push('--scale', `${e.scale}`);
  if (e.convert) args.push('--convert', e.convert);
  if (e.threshold) args.push('--threshold', `${e.threshold}`);
  if (e.background) args.push('--background', e.background);
  if (e.outline) args.push('--outline', e.outline);
  for (const step of e.steps) args.push(`--${step}`);
  return [...args, ...files];
}

// The same choices through the page's operations, in create's fixed order.
function inModule(core, e) {
  const s = new core.Session();
  const step = { invert: 'invert', 'flip-h': 'flipLeftRight', 'flip-v': 'flipTopBottom', trim: 'trim' };
  e.pictures.forEach((p, pose) => {
    assert.equal(s.takePicture(pose, p.width, p.height, p.rgba, `p${pose}.png`, 'png'), '');
    if (e.convert) assert.equal(s.setMode(pose, modes.indexOf(e.convert)), '');
    if (e.threshold) assert.equal(s.setThreshold(pose, e.threshold), '');
    if (e.background || e.outline)
      assert.equal(s.setAutoOptions(pose, e.background === 'keep', e.outline !== 'off'), '');
    if (e.scale) assert.equal(s.setScale(pose, e.scale), '');
    if (e.fit) s.fit(pose);
    for (const name of ['invert', 'flip-h', 'flip-v', 'trim'])
      if (e.steps.includes(name)) assert.equal(s[step[name]](pose), '');
  });
  const settings = { name: e.name, minHP: `${e.minHP}`, maxHP: `${e.maxHP}`, money: `${e.money}`,
    itemText: e.item === 'none' ? '(none)' : e.item, ...e.sliders };
  assert.equal(s.setSettings(settings), '');
  return s;
}

test(`${count} random enemies: the module's NAME.asm, NAME.8XP and NAME.gif are the command line's`, async (t) => {
  const r = random(seed);
  const core = await loadCore();
  let built = 0;
  for (let n = 0; n < count; ++n) {
    const e = enemy(r, n);
    const folder = tempFolder(t);
    const files = e.pictures.map((p, i) => {
      const file = path.join(folder, `p${i}.png`);
      writePng(file, p);
      return file;
    });
    const native = runCli(cliArgs(e, folder, files), folder);
    const what = `enemy ${n} (seed ${seed}): ${JSON.stringify({ ...e, pictures: e.pictures.map((p) => `${p.width}x${p.height}`) })}`;
    const s = inModule(core, e);
    const created = s.create();
    if (native.status !== 0) {
      assert.equal(native.status, 1, `${what}\n${native.stderr}`);
      assert.notEqual(created.refusal, null, `${what}: the command line refused, the module did not:\n${native.stderr}`);
      s.delete();
      continue;
    }
    assert.equal(created.refusal, null, `${what}: ${JSON.stringify(created.refusal)}`);
    const asm = readFileSync(path.join(folder, `${e.name}.asm`));
    assert.deepEqual(Buffer.from(created.asm), asm, `${what}: NAME.asm differs`);
    const program = await makeProgram(core, created.asm, e.name);
    assert.equal(program.error, undefined, `${what}: ${program.error}\n${program.log}`);
    assert.ok(existsSync(path.join(folder, `${e.name}.8XP`)), `${what}: no native NAME.8XP\n${native.stdout}`);
    assert.deepEqual(Buffer.from(program.bytes), readFileSync(path.join(folder, `${e.name}.8XP`)),
      `${what}: NAME.8XP differs`);
    const scale = r.int(1, 4);
    const gif = path.join(folder, `${e.name}.gif`);
    const exported = runCli(['export', 'battle', '--scale', `${scale}`, `${e.name}.asm`, gif], folder);
    assert.equal(exported.status, 0, `${what}: ${exported.stderr}`);
    const animation = s.battleAnimation(scale);
    assert.deepEqual(Buffer.from(animation.bytes), readFileSync(gif), `${what}: NAME.gif at scale ${scale} differs`);
    built += 1;
    s.delete();
  }
  console.log(`${built} of ${count} enemies built byte-equal, ${count - built} refused by both`);
  assert.ok(built >= count / 2, 'most random enemies are built, not refused');
});
