// The threshold slider and the scale box show the sprite at each value while
// they move, as the wizard does: the history gains nothing until the slider
// is let go (or the scale is entered), and then exactly one step. A large
// picture dragged across the slider never piles up work.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { browse, settled } from './drive.mjs';
import { greyPhoto } from './fixtures.mjs';
import { openPage, pageState, waitForPose, siteAndBrowser } from './harness.mjs';

// Moves the slider to each value as a drag does: 'input' events only.
function slide(page, values, gapMs = 0) {
  return page.evaluate(async ({ values, gapMs }) => {
    const slider = document.getElementById('ThresholdSlider');
    for (const value of values) {
      slider.value = String(value);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      if (gapMs)
        await new Promise((done) => setTimeout(done, gapMs));
    }
  }, { values, gapMs });
}

function letGo(page) {
  return page.$eval('#ThresholdSlider', (s) => s.dispatchEvent(new Event('change', { bubbles: true })));
}

// What the page shows of the sprite and its history.
function shown(page) {
  return page.evaluate(() => ({
    sprite: document.getElementById('Sprite').toDataURL(),
    size: document.getElementById('SizeLbl').textContent,
    note: document.getElementById('SpriteNote').textContent,
    undo: document.getElementById('UndoBut').title,
    undoName: globalThis.palvorn.state.undoName,
    previewed: globalThis.palvorn.editor.previewed ?? null,
    computed: globalThis.palvorn.editor.previewsComputed ?? 0,
  }));
}

async function takePhoto(page, width, height) {
  await page.click('#NewBut');
  await browse(page, 'photo.png', greyPhoto(width, height));
  await waitForPose(page, 0, (p) => p.hasPicture);
  // At Threshold, whose note names the threshold the slider shows.
  await page.selectOption('#ConvertMode', { label: 'Threshold' });
  const taken = await waitForPose(page, 0, (p) => p.modeName === 'Threshold');
  await settled(page);
  return taken;
}

describe('the live preview', () => {
  const run = siteAndBrowser();

  test('a sprite with no kept picture has no preview, quietly', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    await page.click('#NewBut');
    await settled(page);
    await page.fill('#SpriteWidth', '8');
    await page.press('#SpriteWidth', 'Enter');
    await waitForPose(page, 0, (p) => p.width === 8);
    await settled(page);
    assert.equal(await page.isDisabled('#ThresholdSlider'), true);
    const start = await shown(page);
    await slide(page, [30]);
    await settled(page);
    assert.deepEqual(await shown(page), start);
    const asked = await page.evaluate(() => globalThis.palvorn.core.request('preview',
      { pose: 0, threshold: 30, scale: 100, boxWidth: 100, boxHeight: 100 }));
    assert.equal(asked.shown, null);
    assert.equal(await page.isVisible('#MessageBox[open]'), false);
    assert.deepEqual(page.errors, []);
  });

  test('dragging shows the latest threshold with no step; letting go makes one; the scale box likewise', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    const taken = await takePhoto(page, 300, 200);
    const start = await shown(page);

    await slide(page, [45, 38, 30]);
    await settled(page);
    const dragged = await shown(page);
    assert.equal(dragged.previewed.threshold, 30);
    assert.notEqual(dragged.sprite, start.sprite, 'the sprite shows the new threshold');
    assert.match(dragged.note, /No pure black: Threshold 30 %$/);
    assert.equal(await page.textContent('#ThresholdLbl'), 'Threshold: 30%');
    assert.deepEqual([dragged.undo, dragged.undoName], [start.undo, start.undoName], 'no step while dragging');
    assert.equal((await pageState(page)).poses[0].threshold, taken.threshold);

    await letGo(page);
    const committed = await waitForPose(page, 0, (p) => p.threshold === 30);
    await settled(page);
    const released = await shown(page);
    assert.equal(released.undoName, 'Threshold 30% for normal');
    assert.equal(released.sprite, dragged.sprite, 'the step is what the drag showed');
    assert.deepEqual(committed.packed, dragged.previewed.packed);
    await page.click('#UndoBut');
    await waitForPose(page, 0, (p) => p.threshold === taken.threshold);
    await settled(page);
    const undone = await shown(page);
    assert.deepEqual([undone.undoName, undone.sprite], [start.undoName, start.sprite],
      'one undo takes the whole drag back');

    // Typing a scale shows it before it is entered; a box left empty
    // takes nothing and shows the pose as it is again.
    await page.fill('#ScaleBox', '40');
    await settled(page);
    assert.equal((await shown(page)).previewed.scale, 40);
    await page.fill('#ScaleBox', '');
    await page.press('#ScaleBox', 'Tab');
    await settled(page);
    assert.equal(await page.inputValue('#ScaleBox'), String(taken.scale));
    assert.deepEqual([(await shown(page)).sprite, (await shown(page)).undoName], [start.sprite, start.undoName]);
    await page.fill('#ScaleBox', '40');
    await settled(page);
    const typed = await shown(page);
    assert.deepEqual([typed.previewed.scale, typed.previewed.width], [40, 120]);
    assert.equal(typed.size, `Size: ${typed.previewed.bytes}`);
    assert.equal(typed.undoName, start.undoName);
    await page.press('#ScaleBox', 'Enter');
    await waitForPose(page, 0, (p) => p.scale === 40);
    assert.equal((await pageState(page)).undoName, 'Scale 40 % for normal');
    assert.deepEqual(page.errors, []);
  });

  test('a 2000 x 2000 photo dragged across the slider: few previews, the latest shown, the page answering', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    const taken = await takePhoto(page, 2000, 2000);
    const start = await shown(page);
    const values = Array.from({ length: 30 }, (_, i) => 20 + i * 2);
    // 30 values at once, far quicker than one conversion; the page is
    // clicked while the worker converts.
    await slide(page, values);
    await page.click('#PlayBut');
    assert.equal(await page.textContent('#PlayBut'), 'Stop', 'a click answered during the drag');
    await page.click('#PlayBut');
    await settled(page);
    const end = await shown(page);
    const computed = end.computed - start.computed;
    assert.ok(computed >= 1 && computed <= 5, `${computed} previews for 30 values`);
    assert.equal(end.previewed.threshold, values.at(-1));
    assert.equal(end.undoName, start.undoName);

    // A change while previews are on their way wins: the document is the
    // plain change's, one step, and no late preview is drawn over it.
    const changedAt = await page.evaluate(() => {
      const slider = document.getElementById('ThresholdSlider');
      for (const value of [30, 35, 40]) {
        slider.value = String(value);
        slider.dispatchEvent(new Event('input', { bubbles: true }));
      }
      slider.value = '25';
      const at = performance.now();
      slider.dispatchEvent(new Event('change', { bubbles: true }));
      return at;
    });
    await waitForPose(page, 0, (p) => p.threshold === 25);
    await settled(page);
    const released = await shown(page);
    assert.equal(released.undoName, 'Threshold 25% for normal');
    const lateDrawn = await page.evaluate((at) =>
      performance.getEntriesByName('palvorn-preview-drawn').filter((mark) => mark.startTime >= at).length, changedAt);
    assert.equal(lateDrawn, 0, 'no preview drawn once the slider is let go');
    await page.evaluate(() => globalThis.palvorn.editor.drawSprite());
    assert.equal((await shown(page)).sprite, released.sprite, 'the committed sprite is the one shown');
    await page.click('#UndoBut');
    await waitForPose(page, 0, (p) => p.threshold === taken.threshold);
    assert.equal((await pageState(page)).undoName, start.undoName);
    assert.deepEqual(page.errors, []);
  });
});
