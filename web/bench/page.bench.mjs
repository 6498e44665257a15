// The page's speed goals, each measured beside its yardstick in the same run,
// in headless Chromium on localhost:
//  - Ready: from navigation to a usable wizard (goal <= 1 s), beside a plain
//    static page's load;
//  - Never frozen: while a 4096 x 4096 PNG is taken, no main-thread task
//    over 50 ms, beside the same picture decoded on the main thread;
//  - Fit and Threshold on a kept 2000 x 2000 photo: the sprite on screen
//    within 100 ms of the click, beside a plain copy of the same pixels to
//    the worker and back; and the slider's live preview, from its 'input'
//    to the previewed sprite drawn, beside the committed Threshold;
//  - Create: from the click to both files made for the Slime enemy (goal
//    <= 150 ms), the first Create of a page open for a few seconds and the
//    median of those after it, beside the desktop's `create --build` of the
//    same enemy;
//  - Weight: everything the first visit loads, gzip (goal <= 450 KB), with
//    the WebAssembly's share.
//   node web/bench/page.bench.mjs [--runs N] [--only ready|frozen|fit|create|weight]

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { serve } from '../serve.mjs';
import { greyPhoto, kSlimeFields, kSlimeRows, kSlimeSliders, pngOf, pngOfRows } from '../test/page/fixtures.mjs';
import { kBase, kBin, kSite, openPage, repoFile, startBrowser, startSite } from '../test/page/harness.mjs';

const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const runs = Number(option('--runs')) || 5;
const only = option('--only');
const wanted = (name) => !only || only === name;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const results = [];
function report(name, value, goal, yardstick) {
  const line = `${name.padEnd(34)} ${value.padStart(12)}   goal ${goal.padEnd(10)} yardstick: ${yardstick}`;
  results.push(line);
  console.log(line);
}

// A plain static page beside the site: one HTML file, one style sheet.
function plainSite() {
  const folder = mkdtempSync(join(tmpdir(), 'palvorn-plain-'));
  writeFileSync(join(folder, 'index.html'),
    '<!DOCTYPE html><html><head><link rel="stylesheet" href="s.css"></head><body><p id="p">Plain</p></body></html>');
  writeFileSync(join(folder, 's.css'), 'body { font-family: sans-serif; }');
  return folder;
}

// Times from the navigation's start, as the page itself measures them: the
// wizard usable (its 'palvorn-ready' mark), and the plain page loaded.
async function ready(site) {
  const plainFolder = plainSite();
  const plain = await serve({ root: plainFolder, port: 0 });
  const plainUrl = `http://127.0.0.1:${plain.address().port}/`;
  const first = [];
  const again = [];
  const plainTimes = [];
  const readyTime = (page) => page.evaluate(() => performance.getEntriesByName('palvorn-ready')[0].startTime);
  for (let run = 0; run < runs; ++run) {
    const browser = await startBrowser();
    try {
      const page = browser.context.pages()[0] ?? await browser.context.newPage();
      await page.goto(plainUrl, { waitUntil: 'load' });
      plainTimes.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      await page.goto(site.url);
      await page.waitForSelector('body[data-ready="true"]');
      first.push(await readyTime(page));
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      again.push(await readyTime(page));
    } finally {
      await browser.close();
    }
  }
  plain.close();
  rmSync(plainFolder, { recursive: true, force: true });
  report('Ready, first visit (median)', ms(median(first)), '<= 1000 ms', `plain static page loaded in ${ms(median(plainTimes))}`);
  report('Ready, next visit (median)', ms(median(again)), '<= 1000 ms', `plain static page loaded in ${ms(median(plainTimes))}`);
}

// The longest main-thread tasks while work runs: {longest, count} of tasks
// over 50 ms that the browser reports ('longtask').
async function watchLongTasks(page, work) {
  await page.evaluate(() => {
    globalThis.longTasks = [];
    globalThis.longTaskObserver = new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        globalThis.longTasks.push(entry.duration);
    });
    globalThis.longTaskObserver.observe({ type: 'longtask' });
  });
  await work();
  await page.waitForTimeout(100);
  return page.evaluate(() => {
    globalThis.longTaskObserver.disconnect();
    return { longest: Math.max(0, ...globalThis.longTasks), count: globalThis.longTasks.length };
  });
}

// The pictures come from routes, which a service worker would bypass.
const kNoServiceWorker = { serviceWorkers: 'block' };

async function neverFrozen(site, big) {
  const browser = await startBrowser(kNoServiceWorker);
  try {
    const page = await openPage(browser.context, site.url);
    await page.route('**/bench-big.png', (route) => route.fulfill({ body: big, contentType: 'image/png' }));
    await page.evaluate(async () => {
      globalThis.bigPicture = new Uint8Array(await (await fetch('bench-big.png')).arrayBuffer());
    });
    let takeTime = 0;
    const taking = await watchLongTasks(page, async () => {
      const start = performance.now();
      await page.evaluate(async () => {
        const file = new File([globalThis.bigPicture], 'big.png', { type: 'image/png' });
        await globalThis.palvorn.takeFile(file, 'big.png', true);
      });
      takeTime = performance.now() - start;
    });
    const onMain = await watchLongTasks(page, () => page.evaluate(async () => {
      const bitmap = await createImageBitmap(new Blob([globalThis.bigPicture]), { premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(bitmap, 0, 0);
      context.getImageData(0, 0, bitmap.width, bitmap.height);
    }));
    report('Never frozen: 4096x4096 PNG taken', `${taking.longest.toFixed(0)} ms`, '<= 50 ms',
      `${taking.count} long tasks, taken in ${ms(takeTime)}; decoded on the main thread: ` +
      `longest task ${onMain.longest.toFixed(0)} ms`);
  } finally {
    await browser.close();
  }
}

// Time from a click (or a slider's change) to the sprite drawn on screen
// again (the page's 'palvorn-sprite-drawn' mark).
async function clickToSprite(page, act) {
  await page.evaluate(() => globalThis.palvorn.idle());
  return page.evaluate(async (action) => {
    // The drawing of the changed pose: the first mark of a sprite drawn
    // after the first state shown since the click (the change's answer).
    const after = (name, time) => performance.getEntriesByName(name).find((m) => m.startTime >= time);
    const start = performance.now();
    if (action === 'fit')
      document.getElementById('FitBut').click();
    else {
      const slider = document.getElementById('ThresholdSlider');
      slider.value = String(Number(slider.value) === 40 ? 60 : 40);
      slider.dispatchEvent(new Event('change', { bubbles: true }));
    }
    const drawn = () => {
      const shown = after('palvorn-state-shown', start);
      return shown && after('palvorn-sprite-drawn', shown.startTime);
    };
    while (!drawn() && performance.now() - start < 10000)
      await new Promise((done) => setTimeout(done, 1));
    return drawn() ? drawn().startTime - start : Infinity;
  }, act);
}

// Time from the slider's 'input' (moved, not let go) to the previewed
// sprite drawn (the page's 'palvorn-preview-drawn' mark).
async function inputToPreview(page) {
  await page.evaluate(() => globalThis.palvorn.idle());
  return page.evaluate(async () => {
    const start = performance.now();
    const slider = document.getElementById('ThresholdSlider');
    slider.value = String(Number(slider.value) === 45 ? 55 : 45);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
    const drawn = () => performance.getEntriesByName('palvorn-preview-drawn').find((m) => m.startTime >= start);
    while (!drawn() && performance.now() - start < 10000)
      await new Promise((done) => setTimeout(done, 1));
    return drawn() ? drawn().startTime - start : Infinity;
  });
}

async function fitAndThreshold(site, photo) {
  const browser = await startBrowser(kNoServiceWorker);
  try {
    const page = await openPage(browser.context, site.url);
    await page.route('**/bench-photo.png', (route) => route.fulfill({ body: photo, contentType: 'image/png' }));
    await page.evaluate(async () => {
      const bytes = await (await fetch('bench-photo.png')).arrayBuffer();
      await globalThis.palvorn.takeFile(new File([bytes], 'photo.png', { type: 'image/png' }), 'photo.png', true);
    });
    const fits = [];
    for (let run = 0; run < runs; ++run) {
      fits.push(await clickToSprite(page, 'fit'));
      if (run < runs - 1)
        await page.evaluate(() => globalThis.palvorn.run('undo'));
    }
    const fit = median(fits);
    const thresholds = [];
    for (let run = 0; run < runs; ++run)
      thresholds.push(await clickToSprite(page, 'threshold'));
    const previews = [];
    for (let run = 0; run < runs; ++run)
      previews.push(await inputToPreview(page));
    const copies = [];
    for (let run = 0; run < runs; ++run) {
      copies.push(await page.evaluate(async () => {
        const pixels = new Uint8Array(2000 * 2000 * 4);
        const start = performance.now();
        await globalThis.palvorn.core.request('echo', { pixels });
        return performance.now() - start;
      }));
    }
    const copy = `2000x2000 RGBA to the worker and back ${ms(median(copies))}`;
    report('Fit on a 2000x2000 photo (median)', ms(fit), '<= 100 ms', copy);
    report('Threshold on it (median)', ms(median(thresholds)), '<= 100 ms', copy);
    report('Threshold preview, input to sprite', ms(median(previews)), '<= 100 ms',
      `the committed Threshold above ${ms(median(thresholds))}`);
  } finally {
    await browser.close();
  }
}

// The desktop's create --build of Slime from its five pose pictures, timed.
function desktopCreate() {
  const folder = mkdtempSync(join(tmpdir(), 'palvorn-bench-'));
  try {
    const pictures = kSlimeRows.map((rows, i) => {
      const file = join(folder, `pose${i}.png`);
      writeFileSync(file, pngOfRows(rows));
      return file;
    });
    const sliders = { UpDefSlider: 'high-defense', LowDefSlider: 'low-defense', UpAtkSlider: 'high-attack',
      LowAtkSlider: 'low-attack', SpecAtkSlider: 'special-attack', AtksSlider: 'attacks', BlksSlider: 'block-chance' };
    const args = ['create', '--name', kSlimeFields.CharName, '--item', kSlimeFields.cmbItem,
      '--min-hp', kSlimeFields.txtMinHP, '--max-hp', kSlimeFields.txtMaxHP, '--money', kSlimeFields.txtRobotMoney,
      ...Object.entries(sliders).flatMap(([id, option]) => [`--${option}`, String(kSlimeSliders[id])]),
      '--folder', folder, '--force', '--build', ...pictures];
    const times = [];
    for (let run = 0; run < runs; ++run) {
      const start = performance.now();
      const done = spawnSync(join(kBin, 'palvorn-enemy-creator'), args, { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
      if (done.status !== 0)
        throw new Error(`desktop create --build: ${done.stderr}`);
      times.push(performance.now() - start);
    }
    return median(times);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Create in the page, from the click until BuildStatus says both files are made.
function clickToBuilt(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const status = document.getElementById('BuildStatus');
    status.textContent = '';
    const start = performance.now();
    const watch = new MutationObserver(() => {
      if (/^Built /m.test(status.textContent)) {
        watch.disconnect();
        resolve(performance.now() - start);
      }
    });
    watch.observe(status, { childList: true, subtree: true, characterData: true });
    document.getElementById('CreateBut').click();
  }));
}

async function create(site) {
  const browser = await startBrowser(kNoServiceWorker);
  try {
    const page = await openPage(browser.context, site.url);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#OpenBut')]);
    await chooser.setFiles({ name: 'Slime.asm', mimeType: 'text/plain', buffer: readFileSync(repoFile('tests/core/data/Slime.asm')) });
    await page.evaluate(() => globalThis.palvorn.idle());
    // A user takes far longer than this to make an enemy; the build chain
    // loads meanwhile.
    await page.waitForTimeout(3000);
    const first = await clickToBuilt(page);
    const later = [];
    for (let run = 0; run < runs; ++run) {
      await page.evaluate(() => globalThis.palvorn.idle());
      later.push(await clickToBuilt(page));
    }
    const desktop = `desktop create --build ${ms(desktopCreate())}`;
    report('Create Slime, first click', ms(first), '<= 150 ms', desktop);
    report('Create Slime, later (median)', ms(median(later)), '<= 150 ms', desktop);
  } finally {
    await browser.close();
  }
}

// Everything the first visit loads: what the page fetched, and what the
// service worker put in its cache for offline use; each file gzipped.
async function weight(site) {
  const browser = await startBrowser();
  try {
    const page = browser.context.pages()[0] ?? await browser.context.newPage();
    const fetched = new Set();
    page.on('response', (response) => fetched.add(new URL(response.url()).pathname));
    await page.goto(site.url);
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cached = await page.evaluate(async () => {
      const names = [];
      for (const key of await caches.keys())
        for (const request of await (await caches.open(key)).keys())
          names.push(new URL(request.url).pathname);
      return names;
    });
    const byName = new Map();
    for (const path of new Set([...fetched, ...cached])) {
      const file = path.slice(kBase.length) || 'index.html';
      byName.set(file, gzipSync(readFileSync(join(kSite, file)), { level: 9 }).length);
    }
    const total = [...byName.values()].reduce((a, b) => a + b, 0);
    const wasm = [...byName].filter(([name]) => name.endsWith('.wasm')).reduce((a, [, size]) => a + size, 0);
    const list = [...byName].sort((a, b) => b[1] - a[1]).map(([name, size]) =>
      `${name} ${(size / 1024).toFixed(1)}`).join(', ');
    report('Weight of the first visit, gzip', `${(total / 1024).toFixed(1)} KB`, '<= 450 KB',
      `WebAssembly ${(wasm / 1024).toFixed(1)} KB of it; by file (KB): ${list}`);
  } finally {
    await browser.close();
  }
}

const site = await startSite();
try {
  console.log(`page benchmarks, ${runs} runs each where repeated`);
  if (wanted('ready'))
    await ready(site);
  if (wanted('frozen'))
    await neverFrozen(site, pngOf(4096, 4096, (x, y) => ((x ^ y) & 64 ? [0, 0, 0, 255] : [255, 255, 255, 255])));
  if (wanted('fit'))
    await fitAndThreshold(site, greyPhoto(2000, 2000));
  if (wanted('create'))
    await create(site);
  if (wanted('weight'))
    await weight(site);
} finally {
  site.server.close();
}
