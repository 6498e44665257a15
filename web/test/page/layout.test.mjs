// The page laid out at a desktop's width and a phone's (360 px): nothing
// wider than the window, every control with an accessible name, the notes
// announced; screenshots of both kept under build-web/screenshots/ to look at.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { browse, createAndDownload, fillSlimeSettings, settled } from './drive.mjs';
import { kSlimeRows, pngOfRows } from './fixtures.mjs';
import { kTop, openPage, startBrowser, startSite, waitForPose } from './harness.mjs';

const kShots = join(kTop, 'build-web/screenshots');

describe('layout', () => {
  let site;
  before(async () => {
    site = await startSite();
    mkdirSync(kShots, { recursive: true });
  });
  after(() => site?.server.close());

  for (const width of [1280, 360]) {
    test(`at ${width} px wide`, async () => {
      const browser = await startBrowser({ viewport: { width, height: 800 } });
      try {
        const page = await openPage(browser.context, site.url);
        await browse(page, 'slime.png', pngOfRows(kSlimeRows[0]));
        await waitForPose(page, 0);
        await settled(page);
        await page.screenshot({ path: join(kShots, `wizard-${width}.png`), fullPage: true });
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(overflow <= 0, `the wizard is ${overflow} px wider than the window`);

        // Every button, field and list has a name a screen reader reads.
        const unnamed = await page.evaluate(() => [...document.querySelectorAll('button, input, select')]
          .filter((e) => e.type !== 'file' && !e.closest('[hidden]') && !e.closest('dialog'))
          .filter((e) => !(e.labels?.length || e.getAttribute('aria-label') || e.textContent.trim() || e.title))
          .map((e) => e.id));
        assert.deepEqual(unnamed, []);

        for (let step = 1; step < 5; ++step) {
          await page.click('#NextBut');
          await browse(page, `slime-${step}.png`, pngOfRows(kSlimeRows[step]));
          await waitForPose(page, step);
        }
        await page.click('#FinishBut');
        await page.waitForSelector('#CharSettings:not([hidden])');
        await fillSlimeSettings(page);
        await page.screenshot({ path: join(kShots, `settings-${width}.png`), fullPage: true });
        const settingsOverflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(settingsOverflow <= 0, `the settings are ${settingsOverflow} px wider than the window`);
        for (const id of ['BuildStatus', 'SpriteNote', 'ScreenNote', 'ProgramName'])
          assert.ok(await page.getAttribute(`#${id}`, 'aria-live'), `${id} is announced`);

        await createAndDownload(page);
        await page.screenshot({ path: join(kShots, `sprites-${width}.png`), fullPage: true });
        const spritesOverflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(spritesOverflow <= 0, `the Sprites panel is ${spritesOverflow} px wider than the window`);
      } finally {
        await browser.close();
      }
    });
  }
});
