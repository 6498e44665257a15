// No action dropped: until the core answers, the controls are seen but not
// usable (inert, "Loading…", aria-busy), and a click there does nothing
// rather than something half; once ready, Browse works from the first
// click. Browse pressed with Enter or Space right after Next takes the
// picture into the new step, every time.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { atStep, browse, settled } from './drive.mjs';
import { kSlimeRows, pngOfRows } from './fixtures.mjs';
import { openPage, pageState, siteAndBrowser, spriteRows, waitForReady, watchFileChoosers } from './harness.mjs';

describe('ready before it can be touched', () => {
  const run = siteAndBrowser();

  test('while the core loads the wizard is inert and says so; Browse then takes the first picture', async () => {
    // The core's bytes are held back until the test lets them go, so the
    // page is seen at its first paint, before the core can answer.
    let release;
    const held = new Promise((done) => (release = done));
    await run.browser.context.route('**/core.wasm', async (route) => {
      await held;
      await route.continue();
    });
    const page = await run.browser.context.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error));
    watchFileChoosers(page);
    let chooserOpened = false;
    page.on('filechooser', () => (chooserOpened = true));
    await page.goto(run.site.url, { waitUntil: 'domcontentloaded' });

    const loading = await page.evaluate(() => ({
      wizardInert: document.getElementById('Wizard').inert,
      panelsInert: document.querySelector('.panels').inert,
      busy: document.getElementById('Main').getAttribute('aria-busy'),
      status: document.getElementById('Loading').textContent,
      ready: document.body.dataset.ready ?? null,
    }));
    assert.deepEqual(loading, { wizardInert: true, panelsInert: true, busy: 'true', status: 'Loading…', ready: null });
    // A user's click on Browse and Enter on it while loading: nothing opens,
    // nothing is half done.
    const box = await page.locator('#Browse').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.press('Enter');
    assert.equal(chooserOpened, false);
    assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'Browse', 'an inert button takes no focus');

    release();
    await waitForReady(page);
    assert.equal(await page.getAttribute('#Main', 'aria-busy'), 'false');
    await browse(page, 'first.png', pngOfRows(kSlimeRows[0]));
    assert.deepEqual(spriteRows((await pageState(page)).poses[0]), kSlimeRows[0]);
    assert.deepEqual(page.errors, []);
  });

  test('Enter and Space on a focused Browse right after Next take the picture into the new step', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    for (let pose = 0; pose < 5; ++pose) {
      if (pose > 0)
        await page.click('#NextBut');
      await browse(page, `pose-${pose}.png`, pngOfRows(kSlimeRows[pose]), 'image/png',
        { press: pose % 2 ? 'Space' : 'Enter' });
      await atStep(page, pose + 1);
    }
    await settled(page);
    const state = await pageState(page);
    assert.deepEqual(state.poses.map(spriteRows), kSlimeRows);
  });
});
