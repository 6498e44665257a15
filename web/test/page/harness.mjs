// What the page's browser tests share: the built site served on localhost
// under a sub-path (as a static host may put it), Debian's Chromium driven by
// playwright-core with a fresh profile each time, the page opened and ready,
// and the native command line for the desktop's results.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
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
// are taken; options go to the context (viewport, ...).
export async function startBrowser(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'palvorn-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: kChromium,
    args: kArgs,
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1280, height: 900 },
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The site and a browser for the tests of one describe block: started
// before its first test, closed after its last. The returned object's
// `site` and `browser` are set once the block's tests run.
export function siteAndBrowser(options = {}) {
  const run = { site: undefined, browser: undefined };
  before(async () => {
    run.site = await startSite();
    run.browser = await startBrowser(options);
  });
  after(async () => {
    await run.browser?.close();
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
  await page.goto(url);
  await waitForReady(page);
  return page;
}

// Waits until the wizard is usable; a page that could not start fails
// with what it says.
export async function waitForReady(page) {
  await page.waitForFunction(() => document.body.dataset.ready === 'true' ||
    document.getElementById('Loading').textContent.startsWith('The page could not start'));
  const failed = await page.textContent('#Loading');
  if (failed)
    throw new Error(failed);
}

// The state the page shows (the worker's last answer).
export function pageState(page) {
  return page.evaluate(() => globalThis.palvorn.state);
}

// Waits until pose's sprite in the page satisfies check(pose state).
export async function waitForPose(page, pose, check = (p) => p.width > 0) {
  for (let tries = 0; tries < 200; ++tries) {
    const state = await pageState(page);
    if (check(state.poses[pose]))
      return state.poses[pose];
    await page.waitForTimeout(25);
  }
  throw new Error(`pose ${pose} never reached the state waited for`);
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
