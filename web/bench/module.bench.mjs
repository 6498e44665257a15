// The module's speed and weight, each beside its yardstick in the same run:
//  - Create for the Slime enemy, from the call to NAME.asm and NAME.8XP
//    ready (a fresh pasmo instance included), beside the desktop's
//    `create --build` of the same enemy (goal: at most 150 ms);
//  - Fit, then Threshold, on a kept 2000 x 2000 photo, beside a plain copy
//    of the same pixels (goal: the sprite ready well under 100 ms);
//  - the gzip size of everything a first visit loads, the module's share
//    apart (goal: at most 450 KB).
// Run after scripts/web/build.sh and a native build/:
//   NODE_PATH=/usr/share/nodejs node --no-experimental-fetch web/bench/module.bench.mjs

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import zlib from 'node:zlib';

import { makeSlime, slimePictures, slimeSettings } from '../test/node/slime.mjs';
import { cli, loadCore, makeProgram, pngOf, rgbaFromRows, site } from '../test/node/support.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

// The median of runs; with ownTime, f returns the time of its own timed part.
async function timed(runs, f, ownTime = false) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = performance.now();
    const own = await f();
    times.push(ownTime ? own : performance.now() - start);
  }
  return median(times);
}

const core = await loadCore();

// Create.
{
  const s = makeSlime(core);
  await makeProgram(core, s.create().asm, 'Slime');  // pasmo compiled once, as a page does at its first Create
  const web = await timed(20, async () => {
    const created = s.create();
    const program = await makeProgram(core, created.asm, 'Slime');
    if (!program.bytes) throw new Error(program.error);
  });
  const folder = mkdtempSync(path.join(tmpdir(), 'palvorn-bench-'));
  const files = slimePictures.map((rows, i) => {
    const file = path.join(folder, `p${i}.png`);
    writeFileSync(file, pngOf(rgbaFromRows(rows)));
    return file;
  });
  const args = ['create', '--name', slimeSettings.name, '--min-hp', slimeSettings.minHP, '--max-hp', slimeSettings.maxHP,
    '--money', slimeSettings.money, '--item', slimeSettings.itemText, '--folder', folder, '--force', '--build'];
  for (const key of ['high-defense', 'low-defense', 'high-attack', 'low-attack', 'special-attack', 'block-chance', 'attacks'])
    args.push(`--${key}`, `${slimeSettings[key]}`);
  args.push(...files);
  const desktop = await timed(10, () => {
    const run = spawnSync(cli, args, { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    if (run.status !== 0) throw new Error(String(run.stderr));
  });
  rmSync(folder, { recursive: true, force: true });
  console.log(`Create Slime, NAME.asm and NAME.8XP: module ${ms(web)} (goal <= 150 ms); ` +
    `desktop create --build ${ms(desktop)}`);
  s.delete();
}

// Fit + Threshold on a kept photo.
{
  const side = 2000;
  const rgba = new Uint8Array(side * side * 4);
  let noise = 12345;
  for (let y = 0; y < side; ++y)
    for (let x = 0; x < side; ++x) {
      noise = (noise * 1103515245 + 12345) >>> 0;
      const g = ((x + y) * 255 / (2 * side) + (noise >>> 24) / 8) | 0;
      rgba.set([g, (g + 10) & 255, (g * 3) & 255, 255], (y * side + x) * 4);
    }
  const s = new core.Session();
  if (s.takePicture(0, side, side, rgba, 'photo.jpg', 'jpeg') !== '') throw new Error('not taken');
  // A JPEG starts at Threshold 50: Fit is the one step from the kept
  // picture to the sprite; then a new threshold at the fitted scale.
  const fit = await timed(9, () => {
    s.setScale(0, 50);
    const start = performance.now();
    s.fit(0);
    s.pose(0);
    return performance.now() - start;
  }, true);
  let threshold = 30;
  const thresholdStep = await timed(9, () => {
    s.setThreshold(0, threshold++);
    s.pose(0);
  });
  const copy = await timed(9, () => rgba.slice());
  console.log(`Fit at Threshold on a kept ${side} x ${side} photo, to the sprite: ${ms(fit)} ` +
    `(goal well under 100 ms); then a new threshold: ${ms(thresholdStep)}; ` +
    `a plain copy of its ${(rgba.length >> 20)} MB of pixels ${ms(copy)}`);
  s.delete();
}

// Weight.
{
  const files = readdirSync(site).filter((f) => statSync(path.join(site, f)).isFile());
  const module = new Set(['core.js', 'core.wasm', 'pasmo.js', 'pasmo.wasm', 'loadCore.mjs', 'buildChain.mjs']);
  let all = 0;
  let mine = 0;
  for (const f of files) {
    const gz = zlib.gzipSync(readFileSync(path.join(site, f)), { level: 9 }).length;
    all += gz;
    if (module.has(f)) mine += gz;
    if (module.has(f)) console.log(`  ${f}: ${(gz / 1024).toFixed(1)} KB gzip`);
  }
  console.log(`First visit, every file of the site: ${(all / 1024).toFixed(1)} KB gzip (goal <= 450 KB); ` +
    `the module's share ${(mine / 1024).toFixed(1)} KB`);
}
