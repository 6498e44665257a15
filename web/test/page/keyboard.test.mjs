// The whole enemy made with the keyboard alone, as a user who cannot use a
// mouse makes it: Tab and Shift+Tab to each control, Enter and Space to
// press, arrows for the sliders, typing in the fields; the focus always
// visible, the message box keeping the focus inside and giving it back.
// The downloaded Slime.asm is the golden one, byte for byte.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { afterSignal, openPage, pageState, repoFile, siteAndBrowser, spriteRows, waitFor } from './harness.mjs';
import { kSlimeFields, kSlimeRows, kSlimeSliders, pngOfRows } from './fixtures.mjs';
import { settled } from './drive.mjs';

const kGoldenAsm = readFileSync(repoFile('tests/core/data/Slime.asm'));

// What has the focus, and whether a user sees where it is.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    const style = element && getComputedStyle(element);
    return {
      id: element?.id ?? '',
      tag: element?.tagName ?? '',
      visible: !!element && element !== document.body && element.matches(':focus-visible') &&
        style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 1,
      inDialog: element?.closest('dialog')?.id ?? null,
    };
  });
}

// Presses key (Tab, Shift+Tab) until the element id has the focus, checking
// at every stop that the focus is seen; fails after a page's worth of stops.
async function tabTo(page, id, key = 'Tab') {
  for (let stops = 0; stops < 80; ++stops) {
    await page.keyboard.press(key);
    const now = await focused(page);
    if (now.tag === 'BODY')
      continue;  // out of the page to the browser's own controls, and back
    assert.ok(now.visible, `the focus is seen on ${now.tag}#${now.id} on the way to #${id}`);
    if (now.id === id)
      return;
  }
  assert.fail(`#${id} was never reached with ${key}`);
}

// Sets the focused range slider to value with the arrow keys alone.
async function slideTo(page, value) {
  const now = () => page.evaluate(() => Number(document.activeElement.value));
  for (let stops = 0; stops < 40 && (await now()) !== value; ++stops)
    await page.keyboard.press((await now()) < value ? 'ArrowRight' : 'ArrowLeft');
  assert.equal(await now(), value);
}

describe('the keyboard alone', () => {
  const run = siteAndBrowser();

  test('Slime from Browse to the downloads, with no mouse', async () => {
    const page = await openPage(run.browser.context, run.site.url);
    for (let pose = 0; pose < 5; ++pose) {
      // Browse sits just after the step buttons.
      await tabTo(page, 'Browse');
      const chooser = page.nextFileChooser();
      await page.keyboard.press(pose % 2 ? 'Space' : 'Enter');
      await afterSignal(page, 'taken', async () =>
        (await chooser).setFiles({ name: `slime-${pose}.png`, mimeType: 'image/png', buffer: pngOfRows(kSlimeRows[pose]) }));
      await tabTo(page, pose < 4 ? 'NextBut' : 'FinishBut', 'Shift+Tab');
      await page.keyboard.press('Enter');
      await settled(page);
    }
    const state = await pageState(page);
    assert.deepEqual(state.poses.map(spriteRows), kSlimeRows);

    // The settings open with the name field focused.
    await waitFor(page, 'the settings to open', () => document.activeElement?.id === 'CharName');
    // Create with no item: the message box takes the focus, keeps it inside,
    // and gives it back to Create when closed.
    await tabTo(page, 'CreateBut');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#MessageBox[open]');
    for (const key of ['Tab', 'Tab', 'Shift+Tab']) {
      await page.keyboard.press(key);
      assert.equal((await focused(page)).inDialog, 'MessageBox', `${key} stays in the message box`);
    }
    assert.equal(await page.textContent('#MessageText'), 'You must select an item!');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#MessageBox:not([open])', { state: 'attached' });
    assert.equal((await focused(page)).id, 'CreateBut', 'the focus comes back to Create');

    for (const [id, value] of Object.entries(kSlimeFields)) {
      await tabTo(page, id, 'Shift+Tab');
      await page.keyboard.press('Control+A');
      await page.keyboard.type(value);
    }
    for (const [id, value] of Object.entries(kSlimeSliders)) {
      await tabTo(page, id);
      await slideTo(page, value);
    }
    await settled(page);
    await tabTo(page, 'CreateBut');
    const asm = page.waitForEvent('download', { predicate: (d) => d.suggestedFilename() === 'Slime.asm' });
    const program = page.waitForEvent('download', { predicate: (d) => d.suggestedFilename() === 'Slime.8XP' });
    await page.keyboard.press('Enter');
    assert.ok(readFileSync(await (await asm).path()).equals(kGoldenAsm), 'Slime.asm byte for byte');
    assert.ok((await (await program).path()) !== null);
    // The Sprites panel takes the focus (its Ok).
    await waitFor(page, 'the Sprites panel to take the focus', () => document.activeElement?.id === 'OkBut');
    assert.ok((await focused(page)).visible, 'the focus is seen on Ok');
    assert.deepEqual(page.errors, []);
  });
});
