// A GIF of five frames taken in, as the desktop's wizard takes one: the page
// asks the pose sheet's question; Yes gives the five frames, each as the
// screen shows it once drawn, as the five poses in one undo step, No the
// first frame into the current pose. The frames draw over, clear and
// restore each other, so that a frame on its own is not what it shows.

import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { atStep, browse, drop, paste, settled } from './drive.mjs';
import { gifOf } from './fixtures.mjs';
import { nativeCli, openPage, pageState, siteAndBrowser, spriteRows } from './harness.mjs';

const kQuestion = 'This picture holds five poses side by side. Take them as the five sprites?';
const kFrames = [
  { rows: ['XXXXXXXX', 'X......X', 'XXXXXXXX'] },
  { left: 2, top: 1, rows: ['X  X', ' XX '], disposal: 3, transparent: true },
  { left: 0, top: 0, rows: ['..', '..'], disposal: 2 },
  { left: 4, top: 0, rows: ['X..X'] },
  { left: 1, top: 2, rows: ['X.X'], disposal: 0 },
];
const kFiveGif = gifOf(8, 3, kFrames);
// What the screen shows after each frame.
const kShown = [
  ['XXXXXXXX', 'X......X', 'XXXXXXXX'],
  ['XXXXXXXX', 'X.X..X.X', 'XXXXXXXX'],
  ['..XXXXXX', '.......X', 'XXXXXXXX'],
  ['..XXX..X', '.......X', 'XXXXXXXX'],
  ['..XXX..X', '.......X', 'XX.XXXXX'],
];

// The five sprites the desktop's command line makes of a GIF as a sheet.
function desktopPoses(gif) {
  const folder = mkdtempSync(join(tmpdir(), 'palvorn-gif-'));
  try {
    writeFileSync(join(folder, 'five.gif'), gif);
    nativeCli(['create', '--name', 'Probe', '--min-hp', '1', '--max-hp', '10', '--item', 'none', '--folder', folder,
      '--sheet', join(folder, 'five.gif')]);
    const shown = nativeCli(['show', join(folder, 'Probe.asm')]);
    return shown.split(/\n\n/).filter((part) => / sprite \(/.test(part))
      .map((block) => block.split('\n').slice(1).filter((line) => line.length > 0));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function freshPage(browser, url) {
  const page = await openPage(browser.context, url);
  await page.click('#NewBut');
  await settled(page);
  return page;
}

async function answer(page, yes) {
  await page.waitForSelector('#MessageBox[open]');
  assert.equal(await page.textContent('#MessageText'), kQuestion);
  await page.click(yes ? '#MessageYes' : '#MessageNo');
  await settled(page);
}

describe('a GIF of five frames', () => {
  const run = siteAndBrowser();
  let desktop;
  before(() => {
    desktop = desktopPoses(kFiveGif);
  });

  test('Browse, Yes: each frame as shown into its pose, as the desktop takes them; one Undo takes all back',
    async () => {
      assert.deepEqual(desktop, kShown, 'the desktop composites the frames');
      const page = await freshPage(run.browser, run.site.url);
      await page.click('#NextBut');
      await atStep(page, 2);
      await browse(page, 'five.gif', kFiveGif, 'image/gif');
      await answer(page, true);
      const state = await pageState(page);
      assert.deepEqual(state.poses.map(spriteRows), desktop);
      assert.equal(state.undoName, 'five.gif into the five poses');
      await page.click('#UndoBut');
      await settled(page);
      const undone = await pageState(page);
      assert.ok(undone.poses.every((p) => p.width === 0), 'every pose empty again');
      assert.equal(undone.undoName, 'New');
      assert.deepEqual(page.errors, []);
    });

  test('drop, No: the first frame into the current pose alone', async () => {
    const page = await freshPage(run.browser, run.site.url);
    await page.click('#NextBut');
    await atStep(page, 2);
    await drop(page, 'five.gif', kFiveGif, 'image/gif');
    await answer(page, false);
    const state = await pageState(page);
    assert.deepEqual(state.poses.map((p) => p.width), [0, 8, 0, 0, 0]);
    assert.deepEqual(spriteRows(state.poses[1]), kShown[0]);
    assert.equal(state.undoName, 'five.gif into high attack');
    assert.deepEqual(page.errors, []);
  });

  test('four or six frames: no question, the first frame into the current pose', async () => {
    const page = await freshPage(run.browser, run.site.url);
    for (const frames of [kFrames.slice(0, 4), [...kFrames, { rows: ['X'] }]]) {
      await paste(page, `${frames.length}.gif`, gifOf(8, 3, frames), 'image/gif');
      await settled(page);
      assert.equal(await page.evaluate(() => document.getElementById('MessageBox').open), false, `${frames.length}`);
      const state = await pageState(page);
      assert.deepEqual(spriteRows(state.poses[0]), kShown[0], `${frames.length}`);
      assert.equal(state.undoName, 'clipboard picture into normal', `${frames.length}`);
    }
    assert.deepEqual(page.errors, []);
  });
});
