// A pose sheet taken in, as the desktop's wizard takes one: the page asks,
// Yes gives the five poses as one undo step, No the current pose alone.
// The sheet is the one the desktop's command line gives out of an enemy.

import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { atStep, browse, createAndDownload, drop, fillSlimeSettings, paste, settled } from './drive.mjs';
import { desktopSlime, kPoses } from './desktop-sheet.mjs';
import { kTop, nativeCli, openPage, pageState, repoFile, spriteRows, startBrowser, siteAndBrowser } from './harness.mjs';

const kQuestion = 'This picture holds five poses side by side. Take them as the five sprites?';
// Waits for the question, checks it, and answers it.
async function answer(page, yes) {
  await page.waitForSelector('#MessageBox[open]');
  assert.equal(await page.textContent('#MessageText'), kQuestion);
  assert.equal(await page.textContent('#MessageYes'), 'Yes');
  assert.equal(await page.textContent('#MessageNo'), 'No');
  await page.click(yes ? '#MessageYes' : '#MessageNo');
  await settled(page);
}

async function freshPage(browser, url) {
  const page = await openPage(browser.context, url);
  await page.click('#NewBut');
  await settled(page);
  return page;
}

describe('a pose sheet', () => {
  const run = siteAndBrowser();
  let sheet;
  let desktopAsm;
  before(async () => {
    ({ asm: desktopAsm, sheet } = desktopSlime());
  });

  test('Browse, Yes: the five poses, and Create gives the desktop\'s Slime.asm of them', async () => {
    const page = await freshPage(run.browser, run.site.url);
    await page.click('#NextBut');
    await atStep(page, 2);
    await browse(page, 'slime-sheet.png', sheet, 'image/png');
    await answer(page, true);
    assert.deepEqual((await pageState(page)).poses.map(spriteRows), kPoses);
    assert.equal(await page.getAttribute('#UndoBut', 'title'), 'Undo slime-sheet.png into the five poses (Ctrl+Z)');
    for (let step = 3; step <= 5; ++step)
      await page.click('#NextBut');
    await atStep(page, 5);
    await page.click('#FinishBut');
    await page.waitForSelector('#CharSettings:not([hidden])');
    await fillSlimeSettings(page);
    const files = await createAndDownload(page);
    assert.ok(files['Slime.asm'].equals(desktopAsm), 'Slime.asm byte for byte');
    assert.deepEqual(page.errors, []);
  });

  test('paste, Yes: one Undo takes all five back', async () => {
    const page = await freshPage(run.browser, run.site.url);
    await paste(page, 'sheet.png', sheet);
    await answer(page, true);
    assert.equal((await pageState(page)).undoName, 'clipboard picture into the five poses');
    await page.click('#UndoBut');
    await settled(page);
    const state = await pageState(page);
    assert.ok(state.poses.every((p) => p.width === 0), 'every pose empty again');
    assert.equal(state.undoName, 'New');
    assert.deepEqual(page.errors, []);
  });

  test('the desktop\'s sheet of Slime itself is none, as the desktop finds: no question', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'palvorn-sheet-'));
    let slimeSheet;
    try {
      nativeCli(['export', 'sheet', repoFile('tests/core/data/Slime.asm'), join(folder, 'sheet.png')]);
      slimeSheet = readFileSync(join(folder, 'sheet.png'));
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    const page = await freshPage(run.browser, run.site.url);
    await browse(page, 'slime-sheet.png', slimeSheet, 'image/png');
    await settled(page);
    assert.equal((await pageState(page)).undoName, 'slime-sheet.png into normal');
    assert.equal(await page.evaluate(() => document.getElementById('MessageBox').open), false);
  });

  test('drop, No: the current pose alone takes the whole picture; the question fits a phone', async () => {
    const phone = await startBrowser({ viewport: { width: 360, height: 800 } });
    try {
      const page = await freshPage(phone, run.site.url);
      await page.click('#NextBut');
      await atStep(page, 2);
      await drop(page, 'slime-sheet.png', sheet);
      await page.waitForSelector('#MessageBox[open]');
      const shots = join(kTop, 'build-web/screenshots');
      mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: join(shots, 'sheet-question-360.png') });
      const box = await page.locator('#MessageBox').boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= 360, 'the question within the window');
      await answer(page, false);
      const state = await pageState(page);
      assert.deepEqual(state.poses.map((p) => [p.width, p.height]), [[0, 0], [72, 3], [0, 0], [0, 0], [0, 0]]);
      assert.equal(state.undoName, 'slime-sheet.png into high attack');
      assert.deepEqual(page.errors, []);
    } finally {
      await phone.close();
    }
  });
});
