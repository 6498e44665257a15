// The page from the first picture to the downloaded files: the Slime enemy
// taken in through Browse, paste and drop, its settings, Create, and the
// files compared byte for byte with the desktop's; the steps' rules, undo
// and redo, refused pictures, a reload keeping the work, and offline use.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { atStep, browse, createAndDownload, drop, fillSlimeSettings, paste, settled, takeMessage } from './drive.mjs';
import { greyPhoto, kSlimeRows, pngHeaderOnly, pngOfRows } from './fixtures.mjs';
import { kBin, openPage, pageState, repoFile, spriteRows, siteAndBrowser, waitForPose, waitForReady } from './harness.mjs';

const kGoldenAsm = readFileSync(repoFile('tests/core/data/Slime.asm'));

// Slime.8XP as the Linux chain builds it from the golden Slime.asm.
function linuxProgram() {
  const folder = mkdtempSync(join(tmpdir(), 'palvorn-chain-'));
  try {
    copyFileSync(repoFile('tests/core/data/Slime.asm'), join(folder, 'Slime.asm'));
    execFileSync(join(kBin, 'asm.sh'), ['Slime'], { cwd: folder });
    return readFileSync(join(folder, 'Slime.8XP'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Takes the five Slime pictures into the wizard, one way per step, and
// leaves it at step 5.
async function takeSlime(page) {
  const ways = [browse, paste, drop, browse, paste];
  for (let pose = 0; pose < 5; ++pose) {
    await atStep(page, pose + 1);
    await ways[pose](page, `slime-${pose}.png`, pngOfRows(kSlimeRows[pose]), 'image/png');
    const taken = await waitForPose(page, pose);
    assert.deepEqual(spriteRows(taken), kSlimeRows[pose], `pose ${pose} taken by ${ways[pose].name}`);
    if (pose < 4)
      await page.click('#NextBut');
  }
}

describe('the page', () => {
  const run = siteAndBrowser();

  test('Slime from Browse, paste and drop to NAME.asm and NAME.8XP equal to the desktop\'s', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await takeSlime(page);
    await page.click('#FinishBut');
    await page.waitForSelector('#CharSettings:not([hidden])');
    await fillSlimeSettings(page);
    const files = await createAndDownload(page);
    assert.deepEqual(Object.keys(files).sort(), ['Slime.8XP', 'Slime.asm']);
    assert.ok(files['Slime.asm'].equals(kGoldenAsm), 'Slime.asm byte for byte');
    assert.ok(files['Slime.8XP'].equals(linuxProgram()), 'Slime.8XP byte for byte with the Linux chain');
    assert.match(await page.textContent('#BuildStatus'), /^Built Slime\.8XP \(\d+ bytes\)/);
    assert.equal(await page.textContent('#CopyCaption1'), 'normal (3 bytes)');
    assert.deepEqual(page.errors, []);
  });

  test('steps: buttons as the desktop shows them, Finish stops at the first missing pose', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.click('#NewBut');
    await atStep(page, 1);
    assert.equal(await page.textContent('#instruct'), 'Select the bitmap for the normal sprite.');
    assert.equal(await page.textContent('#SizeLbl'), 'Size: 0');
    assert.equal(await page.isVisible('#BackBut'), false);
    assert.equal(await page.isVisible('#FinishBut'), false);
    for (let step = 2; step <= 5; ++step) {
      await page.click('#NextBut');
      await atStep(page, step);
    }
    assert.equal(await page.isVisible('#NextBut'), false);
    assert.equal(await page.isVisible('#FinishBut'), true);
    // The step keys go as the buttons do.
    await page.keyboard.press('PageUp');
    await atStep(page, 4);
    await page.keyboard.press('Alt+N');
    await atStep(page, 5);
    await browse(page, 'hurt.png', pngOfRows(kSlimeRows[4]));
    await waitForPose(page, 4);
    await page.click('#FinishBut');
    const message = await takeMessage(page);
    assert.equal(message.title, 'Sprites');
    assert.match(message.text, /normal/);
    await atStep(page, 1);  // the first missing pose is shown
    assert.equal(await page.isHidden('#CharSettings'), true);
  });

  test('undo and redo: buttons and keys, with the steps\' names', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.click('#NewBut');
    await browse(page, 'a.png', pngOfRows(kSlimeRows[0]));
    await waitForPose(page, 0);
    await page.click('#InvertBut');
    await waitForPose(page, 0, (p) => spriteRows(p)[0] === 'XX....XX');
    assert.match(await page.getAttribute('#UndoBut', 'title'), /^Undo Invert normal/);
    await page.click('#UndoBut');
    await waitForPose(page, 0, (p) => spriteRows(p)[0] === '..XXXX..');
    await page.keyboard.press('Control+Shift+Z');
    await waitForPose(page, 0, (p) => spriteRows(p)[0] === 'XX....XX');
    await page.keyboard.press('Control+Z');
    await page.keyboard.press('Control+Z');
    await waitForPose(page, 0, (p) => p.width === 0);
    await page.keyboard.press('Control+Y');
    await waitForPose(page, 0, (p) => spriteRows(p)[0] === '..XXXX..');
    // The pen: one stroke is one step.
    const box = await page.locator('#Sprite').boundingBox();
    await page.mouse.move(box.x + 1, box.y + 1);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 8 + 1, box.y + 1, { steps: 4 });
    await page.mouse.up();
    await waitForPose(page, 0, (p) => spriteRows(p)[0].startsWith('XX'));
    await page.click('#UndoBut');
    await waitForPose(page, 0, (p) => spriteRows(p)[0] === '..XXXX..');
  });

  test('refused pictures are named, and change nothing', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.click('#NewBut');
    await browse(page, 'kept.png', pngOfRows(kSlimeRows[0]));
    await waitForPose(page, 0);
    const before = await pageState(page);
    const cases = [
      ['huge.png', pngHeaderOnly(5000, 4000), 'The file "huge.png" holds a picture of 5000 x 4000 pixels, larger than the limit of 4096 x 4096.'],
      ['notes.png', Buffer.from('these are notes, not a picture\n'), 'The file "notes.png" is not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP files.'],
      ['cut.png', pngOfRows(kSlimeRows[0]).subarray(0, 50), 'The file "cut.png" is damaged or cut short.'],
      ['empty.png', Buffer.alloc(0), 'The file "empty.png" is empty, not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP files.'],
    ];
    for (const [name, bytes, text] of cases) {
      await browse(page, name, bytes);
      const message = await takeMessage(page);
      assert.equal(message.title, 'Palvorn - Battle External Enemy Creator', name);
      assert.equal(message.text, text, name);
      await settled(page);
      const now = await pageState(page);
      assert.deepEqual(spriteRows(now.poses[0]), spriteRows(before.poses[0]), `${name} changed nothing`);
      assert.equal(now.undoName, before.undoName, `${name} made no step`);
    }
  });

  test('the work survives a reload; New starts over and Undo brings it back', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.click('#NewBut');
    await browse(page, 'kept.png', pngOfRows(kSlimeRows[2]));
    await waitForPose(page, 0);
    await settled(page);
    await page.reload();
    await waitForReady(page);
    const state = await pageState(page);
    assert.deepEqual(spriteRows(state.poses[0]), kSlimeRows[2]);
    await page.click('#NewBut');
    await waitForPose(page, 0, (p) => p.width === 0);
    await page.click('#UndoBut');
    await waitForPose(page, 0, (p) => spriteRows(p)[0] === kSlimeRows[2][0]);
  });

  test('Play runs the battle sketch on the screen; Stop gives the still screen back', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.click('#NewBut');
    await browse(page, 'slime.png', pngOfRows(kSlimeRows[0]));
    await waitForPose(page, 0);
    await settled(page);
    const still = await page.$eval('#ScreenPreview', (c) => c.toDataURL());
    await page.click('#PlayBut');
    assert.equal(await page.textContent('#PlayBut'), 'Stop');
    await page.waitForFunction((before) => document.getElementById('ScreenPreview').toDataURL() !== before, still);
    await page.click('#PlayBut');
    assert.equal(await page.textContent('#PlayBut'), 'Play');
    await settled(page);
    assert.equal(await page.$eval('#ScreenPreview', (c) => c.toDataURL()), still);
  });

  test('the clipboard button takes a copied picture, and says when there is none', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await run.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(run.site.url).origin });
    await page.click('#NewBut');
    await page.evaluate(() => navigator.clipboard.writeText('just text'));
    await page.click('#ClipboardBut');
    assert.equal((await takeMessage(page)).text, 'The clipboard holds no picture.');
    await page.evaluate(async (bytes) => {
      const blob = new Blob([new Uint8Array(bytes)], { type: 'image/png' });
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
    }, [...pngOfRows(kSlimeRows[3])]);
    await page.click('#ClipboardBut');
    assert.deepEqual(spriteRows(await waitForPose(page, 0)), kSlimeRows[3]);
    assert.equal((await pageState(page)).undoName, 'clipboard picture into normal');
  });

  test('offline after the first visit', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();  // the service worker now controls the page
    await waitForReady(page);
    await run.browser.context.setOffline(true);
    try {
      await page.reload();
      await waitForReady(page);
      await page.click('#NewBut');
      await browse(page, 'offline.png', pngOfRows(kSlimeRows[1]));
      assert.deepEqual(spriteRows(await waitForPose(page, 0)), kSlimeRows[1]);
    } finally {
      await run.browser.context.setOffline(false);
    }
  });
});

describe('conversion', () => {
  const run = siteAndBrowser();

  test('a grey photo starts at Auto, fitted; at Threshold and full size it is held over the limit, and Fit frees it', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.click('#NewBut');
    await browse(page, 'photo.png', greyPhoto(300, 200));
    assert.equal((await waitForPose(page, 0)).modeName, 'Auto');
    assert.equal(await page.isDisabled('#KeepBackgroundBox'), false, "Auto's options open");
    await page.selectOption('#ConvertMode', { label: 'Threshold' });
    await waitForPose(page, 0, (p) => p.modeName === 'Threshold');
    // Auto started it fitted; at full size it is over the limit.
    await page.fill('#ScaleBox', '100');
    await page.press('#ScaleBox', 'Enter');
    const taken = await waitForPose(page, 0, (p) => p.modeName === 'Threshold' && p.scale === 100);
    await settled(page);
    assert.equal(await page.isDisabled('#KeepBackgroundBox'), true, "only Auto's");
    assert.equal(await page.inputValue('#ConvertMode'), String(taken.mode));
    assert.match(await page.textContent('#SpriteNote'), /^Too large: this sprite packs into \d+ bytes, over the limit of 200\. Take a smaller picture, or use Fit or a smaller scale, to go on\. No pure black: Threshold 50 %$/);
    assert.equal(await page.isDisabled('#NextBut'), true);
    assert.match(await page.getAttribute('#NextBut', 'title'), /^Held: the normal sprite packs into/);
    assert.equal(await page.textContent('#ScreenNote'),
      'Cut off: wider than the 96-pixel screen, taller than the 64-pixel screen.');
    await page.keyboard.press('PageDown');
    await settled(page);
    assert.match(await page.textContent('#StepLbl'), /^Step 1 of 5/);

    await page.click('#FitBut');
    const fitted = await waitForPose(page, 0, (p) => p.scale === taken.fitScale);
    assert.ok(!fitted.overLimit && fitted.bytes > 0 && fitted.bytes <= 200);
    assert.equal(await page.inputValue('#ScaleBox'), String(taken.fitScale));
    assert.equal(await page.isDisabled('#NextBut'), false);
    assert.equal(await page.isDisabled('#FitBut'), true);

    // Use for All Poses gives the other pose with a picture this conversion.
    await page.click('#NextBut');
    await browse(page, 'photo2.png', greyPhoto(300, 200));
    await waitForPose(page, 1);
    await waitForPose(page, 1, (p) => !p.overLimit);  // at Auto it starts fitted
    await page.click('#BackBut');
    await page.fill('#ThresholdSlider', '30');
    await page.$eval('#ThresholdSlider', (s) => s.dispatchEvent(new Event('change', { bubbles: true })));
    await waitForPose(page, 0, (p) => p.threshold === 30);
    await page.click('#ApplyAllBut');
    const other = await waitForPose(page, 1, (p) => p.threshold === 30);
    assert.equal(other.scale, taken.fitScale);
    assert.match((await pageState(page)).undoName, /for all poses$/);
  });
});
