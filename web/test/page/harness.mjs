// What the page's browser tests share: the built site served on localhost
// under a sub-path (as a static host may put it), Debian's Chromium driven by
// playwright-core with a fresh profile each time, the page opened and ready,
// and the native command line for the desktop's results.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, afterEach, before, beforeEach } from 'node:test';
import { chromium } from 'playwright-core';

import { serve } from '../../serve.mjs';
import { stampVersion } from '../../stamp-version.mjs';

export const kTop = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const kSite = join(kTop, 'build-web/site');
export const kBase = '/palvorn/';
export const kChromium = process.env.PALVORN_CHROMIUM ?? '/usr/bin/chromium';
export const kArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
// The native program's folder: the command line and its build script.
export const kBin = process.env.PALVORN_BIN ?? join(kTop, 'build/bin');

export function repoFile(...parts) {
  return join(kTop, ...parts);
}

// Serves the built site; {server, url} (url ends in the sub-path's "/").
export async function startSite() {
  if (!existsSync(join(kSite, 'core.js')))
    throw new Error(`${kSite}/core.js is missing: build the site first (scripts/web/build.sh)`);
  await stampVersion(kSite);
  const server = await serve({ root: kSite, port: 0, base: kBase });
  return { server, url: `http://127.0.0.1:${server.address().port}${kBase}` };
}

// A browser with a fresh profile of its own: {context, close}. Downloads
// are taken; options go to the context (viewport, locale, ...).
export async function startBrowser(options = {}) {
  const browser = await launch();
  return { context: await newContext(browser, options), close: () => browser.close() };
}

function launch() {
  return chromium.launch({ executablePath: kChromium, args: kArgs, headless: true });
}

// A context is a profile of its own: no storage, no service worker, nothing
// kept from another test.
function newContext(browser, options) {
  return browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 }, ...options });
}

// The site and a browser for the tests of one describe block, and a fresh
// context for each test: every test starts from an empty page, never on
// another test's saved work. run.browser.context is the running test's.
export function siteAndBrowser(options = {}) {
  const run = { site: undefined, browser: { context: undefined }, launched: undefined };
  before(async () => {
    run.site = await startSite();
    run.launched = await launch();
  });
  beforeEach(async () => {
    run.browser.context = await newContext(run.launched, options);
  });
  afterEach(async () => {
    await run.browser.context?.close();
    run.browser.context = undefined;
  });
  after(async () => {
    await run.launched?.close();
    run.site?.server.close();
  });
  return run;
}

// Opens the page and waits until the wizard is usable; a page error fails
// the test that opened it.
export async function openPage(context, url) {
  const page = context.pages()[0] ?? await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error));
  watchFileChoosers(page);
  await page.goto(url);
  await waitForReady(page);
  return page;
}

// Waits until the wizard is usable; a page that could not start fails
// with what it says.
export async function waitForReady(page) {
  await waitFor(page, 'the page to be ready', () => document.body.dataset.ready === 'true' ||
    document.getElementById('Loading').textContent.startsWith('The page could not start'));
  const failed = await page.textContent('#Loading');
  if (failed)
    throw new Error(failed);
}

// Playwright catches a file chooser only while something listens for it,
// and starts listening asynchronously: a chooser the page opens just as
// page.waitForEvent('filechooser') starts can slip past (Enter on Browse
// then seemed to open nothing, one time in three on a loaded machine). So
// a page has one listener for its life, set before it loads, and
// page.nextFileChooser() takes the choosers it caught in turn.
export function watchFileChoosers(page) {
  if (page.nextFileChooser)
    return;
  const caught = [];
  const waiting = [];
  page.on('filechooser', (chooser) => (waiting.length ? waiting.shift()(chooser) : caught.push(chooser)));
  page.nextFileChooser = () => {
    if (caught.length)
      return Promise.resolve(caught.shift());
    return new Promise((done, fail) => {
      const timer = setTimeout(() => {
        waiting.splice(waiting.indexOf(taker), 1);
        fail(new Error(`waited ${kPatience / 1000} s for a file chooser`));
      }, kPatience);
      const taker = (chooser) => {
        clearTimeout(timer);
        done(chooser);
      };
      waiting.push(taker);
    });
  };
}

// How long a test waits for a page's signal before it fails saying what it
// waited for: far longer than any step takes, even on a loaded machine.
const kPatience = 30_000;

// Waits until predicate (run in the page, with arg) holds; fails naming what.
export async function waitFor(page, what, predicate, arg) {
  try {
    await page.waitForFunction(predicate, arg, { timeout: kPatience });
  } catch (error) {
    throw new Error(`waited ${kPatience / 1000} s for ${what}: ${error.message.split('\n')[0]}`);
  }
}

// How many times the page has given each signal so far (web/site/signals.mjs).
function signalCounts(page) {
  return page.evaluate(() => ({ ...globalThis.palvorn?.signals }));
}

// Runs action, then waits for the page's next signal of one of names after
// it (counted from before the action, so a signal the action itself gave
// is not missed); the name that came.
export async function afterSignal(page, names, action) {
  const list = [names].flat();
  const before = await signalCounts(page);
  await action();
  await waitFor(page, `the page's "${list.join('" or "')}" signal`,
    ({ list, before }) => list.some((n) => (globalThis.palvorn.signals[n] ?? 0) > (before[n] ?? 0)), { list, before });
  const now = await signalCounts(page);
  return list.find((n) => (now[n] ?? 0) > (before[n] ?? 0));
}

// The state the page shows (the worker's last answer).
export function pageState(page) {
  return page.evaluate(() => globalThis.palvorn.state);
}

// Waits until pose's sprite in the page satisfies check(pose state): the
// state is read, then the next state shown awaited, until check holds.
export async function waitForPose(page, pose, check = (p) => p.width > 0, what = 'the state waited for') {
  for (;;) {
    const { state, shown } = await page.evaluate(() =>
      ({ state: globalThis.palvorn.state, shown: globalThis.palvorn.signals.shown ?? 0 }));
    if (check(state.poses[pose]))
      return state.poses[pose];
    await waitFor(page, `pose ${pose} to reach ${what}`, (count) => (globalThis.palvorn.signals.shown ?? 0) > count, shown);
  }
}

// A sprite's packed rows as text, 'X' set and '.' clear, a row a line.
export function spriteRows({ width, height, packed }) {
  const stride = (width + 7) >> 3;
  const rows = [];
  for (let y = 0; y < height; ++y) {
    let row = '';
    for (let x = 0; x < width; ++x)
      row += (packed[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1 ? 'X' : '.';
    rows.push(row);
  }
  return rows;
}

// The native command line, run with args; its standard output.
export function nativeCli(args, options = {}) {
  const program = join(kBin, 'palvorn-enemy-creator');
  if (!existsSync(program))
    throw new Error(`${program} is missing: build the desktop program (./scripts/setup.sh program) or set PALVORN_BIN`);
  return execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], ...options });
}

// The normal sprite the desktop makes of a picture file, as rows: the
// command line creates an enemy of it and shows it.
export function desktopSprite(picture, extraArgs = []) {
  const folder = mkdtempSync(join(tmpdir(), 'palvorn-native-'));
  try {
    nativeCli(['create', '--name', 'Probe', '--min-hp', '1', '--max-hp', '10', '--item', 'none', '--folder', folder,
      ...extraArgs, picture, picture, picture, picture, picture]);
    const shown = nativeCli(['show', join(folder, 'Probe.asm')]);
    const block = shown.split(/\n\n/).find((part) => part.startsWith('normal sprite'));
    return block.split('\n').slice(1).filter((line) => line.length > 0);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
