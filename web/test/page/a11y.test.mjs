// Accessible to everyone who uses a school computer: axe finds no violation
// of the WCAG 2.2 A and AA rules at any of the page's main states, in
// English and French, at a desktop's width and a phone's.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { axeViolations } from './axe.mjs';
import { desktopSlime } from './desktop-sheet.mjs';
import { browse, fillSlimeSettings, settled, takeMessage } from './drive.mjs';
import { installFakeUsb } from './fake-usb.mjs';
import { greyPhoto, kSlimeRows, pngOfRows } from './fixtures.mjs';
import { openPage, siteAndBrowser, waitFor, waitForPose } from './harness.mjs';

// The page at each main state, in the order a user meets them.
async function walk(page, check) {
  await check('the start');
  await browse(page, 'notes.txt', Buffer.from('not a picture'));
  await check('the message box');
  await takeMessage(page);
  await browse(page, 'slime.png', pngOfRows(kSlimeRows[0]));
  await settled(page);
  await check('a picture in');
  await browse(page, 'photo.png', greyPhoto(300, 200));
  await settled(page);
  await check('a photo at Auto, its options open');
  // Plain two-tone art keeps Exact black at its own size: 900 bytes.
  await browse(page, 'block.png', pngOfRows(Array(60).fill('X'.repeat(120))));
  await waitForPose(page, 0, (p) => p.overLimit, 'over the limit');
  await settled(page);
  await check('an over-limit pose');
  await browse(page, 'sheet.png', desktopSlime().sheet, 'image/png');
  await check('the sheet question');
  await page.click('#MessageYes');
  await settled(page);
  await page.click('#StepThumb4');
  await page.click('#FinishBut');
  await page.waitForSelector('#CharSettings:not([hidden])');
  await fillSlimeSettings(page);
  await page.fill('#CharName', '9lives');
  await settled(page);
  await check('the settings with a refused field');
  await page.fill('#CharName', 'Slime');
  await settled(page);
  await page.click('#CreateBut');
  await page.waitForSelector('#SendBut:not([disabled])');
  await check('after Create');
  await page.evaluate(() => (globalThis.fakeUsb.next = { model: 'TI84PlusUsb', latencyMs: 400 }));
  await page.click('#SendBut');
  await page.waitForSelector('#SendProgress[open]');
  await check('the send dialog');
  await page.click('#SendCancelBut');
  await page.waitForSelector('#SendProgress:not([open])', { state: 'attached' });
}

for (const locale of ['en-GB', 'fr-FR']) {
  for (const width of [1280, 360]) {
    describe(`accessibility in ${locale} at ${width} px`, () => {
      // The fake calculator is served by the test's routes, which a service worker would bypass.
      const run = siteAndBrowser({ locale, viewport: { width, height: 800 }, serviceWorkers: 'block' });

      test('no WCAG 2.2 A or AA violation at any main state', async () => {
        await installFakeUsb(run.browser.context);
        const page = await openPage(run.browser.context, run.site.url);
        const found = [];
        await walk(page, async (state) => {
          for (const violation of await axeViolations(page))
            found.push(`${state}: ${violation}`);
        });
        assert.deepEqual(found, [], found.join('\n'));
        assert.deepEqual(page.errors, []);
      });
    });
  }
}
