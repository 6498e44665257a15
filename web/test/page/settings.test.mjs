// The settings form, Open and Export: an enemy source file opened by file
// choice and by drop, the settings window's notes and refusals as the core
// words them, Cancel dropping the edits, Create's refusals changing nothing,
// and the sheet exported.

import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeEach, describe, test } from 'node:test';

import { createAndDownload, dropFile, settled, takeMessage } from './drive.mjs';
import { nativeCli, openPage, pageState, repoFile, spriteRows, siteAndBrowser } from './harness.mjs';
import { kSlimeRows } from './fixtures.mjs';

const kSlimeAsm = readFileSync(repoFile('tests/core/data/Slime.asm'));

// Opens Slime.asm through Open's file chooser; the settings open with it.
async function openSlime(page) {
  const chooser = page.nextFileChooser();
  await page.click('#OpenBut');
  await (await chooser).setFiles({ name: 'Slime.asm', mimeType: 'text/plain', buffer: kSlimeAsm });
  await page.waitForSelector('#CharSettings:not([hidden])');
  await page.waitForFunction(() => document.getElementById('CharName').value === 'Slime');
}

async function type(page, id, text) {
  await page.fill(`#${id}`, text);
  await settled(page);
}

describe('settings, Open and Export', () => {
  const run = siteAndBrowser();
  let page;
  beforeEach(async () => {
    page = await openPage(run.browser.context, run.site.url);
  });

  test('Open fills the poses and the settings; Create gives the same file back', async () => {
    await openSlime(page);
    const state = await pageState(page);
    state.poses.forEach((pose, i) => assert.deepEqual(spriteRows(pose), kSlimeRows[i], `pose ${i}`));
    assert.equal(await page.inputValue('#txtMaxHP'), '65');
    assert.equal(await page.textContent('#lblBlks'), 'Block Chance: 3');
    const files = await createAndDownload(page);
    assert.ok(files['Slime.asm'].equals(kSlimeAsm));
  });

  test('a file that is no enemy is refused, naming the line, and changes nothing', async () => {
    await openSlime(page);
    const broken = Buffer.from(kSlimeAsm.toString('latin1').replace(' .db 20,5,5', ' .db 20,five,5'), 'latin1');
    await dropFile(page, 'Broken.asm', broken, 'text/plain');
    const message = await takeMessage(page);
    assert.match(message.text, /^The file "Broken.asm" is not an enemy source file.*\n\nLine 5: .*found "five"$/s);
    assert.equal(await page.inputValue('#CharName'), 'Slime');
  });

  test('the notes follow the fields, in the window\'s words', async () => {
    await openSlime(page);
    const cases = [
      ['CharName', 'Big Rat', 'ProgramName', 'Calculator program: BIGRAT'],
      ['CharName', '9lives', 'ProgramName', 'No calculator program name: start with a letter'],
      ['txtMaxHP', '66', 'MaxHPNote', 'Kept as 65 (Min HP + 9 × 5)'],
      ['cmbItem', 'Sword', 'ItemNote', 'The enemy leaves no item: "Sword" is not in the list.'],
      ['cmbItem', 'heal leaf', 'ItemNote', ''],
    ];
    for (const [field, text, note, expected] of cases) {
      await type(page, field, text);
      assert.equal((await page.textContent(`#${note}`)).trim(), expected, `${field} = ${text}`);
    }
    assert.equal(await page.textContent('#Instruct'), 'This program will create the files 9lives.8XP.');
    // A character the name field refuses leaves it as it was.
    await type(page, 'CharName', 'Rat');
    await page.type('#CharName', '/');
    await settled(page);
    assert.equal(await page.inputValue('#CharName'), 'Rat');
  });

  test('Create refuses, in the desktop\'s words, and writes nothing', async () => {
    const cases = [
      [{ cmbItem: 'Select Item' }, 'Select Item', 'You must select an item!'],
      [{ txtMaxHP: '20' }, 'Figuring HP', 'Max HP must be higher than Min HP!'],
      [{ txtMaxHP: '' }, 'Figuring HP', 'Max HP must be higher than Min HP!'],
    ];
    for (const [fields, title, text] of cases) {
      await openSlime(page);
      for (const [id, value] of Object.entries(fields))
        await type(page, id, value);
      let downloaded = 0;
      const count = () => ++downloaded;
      page.on('download', count);
      await page.click('#CreateBut');
      assert.deepEqual(await takeMessage(page), { title, text });
      page.off('download', count);
      assert.equal(downloaded, 0);
      assert.equal(await page.isHidden('#PicMatrix'), true);
    }
  });

  test('Cancel drops the edits made since the form opened', async () => {
    await openSlime(page);
    await type(page, 'CharName', 'Dropped');
    await page.click('#CancelBut');
    await page.waitForSelector('#CharSettings', { state: 'hidden' });
    // The form hides at once; the settings it opened with come back from the worker.
    await settled(page);
    assert.equal((await pageState(page)).settings.name, 'Slime');
  });

  test('Export gives the five poses as one sheet', async () => {
    await openSlime(page);
    await createAndDownload(page);
    await page.selectOption('#ExportKind', 'sheet');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#ExportBut')]);
    assert.equal(download.suggestedFilename(), 'Slime.png');
    const png = readFileSync(await download.path());
    // Five poses of 8 pixels, 8 clear columns between them; 3 rows, the tallest.
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [72, 3]);
  });

  test('Export gives the battle loop as the desktop\'s GIF, byte for byte; the battle and the screen refuse a scale outside 1 to 4', async () => {
    await openSlime(page);
    await createAndDownload(page);
    await page.selectOption('#ExportKind', 'battle');
    const folder = mkdtempSync(join(tmpdir(), 'palvorn-battle-'));
    try {
      for (const scale of [1, 4]) {
        await page.fill('#ExportScale', `${scale}`);
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#ExportBut')]);
        assert.equal(download.suggestedFilename(), 'Slime.gif');
        const native = join(folder, `Slime${scale}.gif`);
        nativeCli(['export', 'battle', '--scale', `${scale}`, repoFile('tests/core/data/Slime.asm'), native]);
        assert.ok(readFileSync(await download.path()).equals(readFileSync(native)), `scale ${scale}`);
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    for (const [kind, typed] of [['battle', '5'], ['screen', '5'], ['screen', '0']]) {
      await page.selectOption('#ExportKind', kind);
      await page.fill('#ExportScale', typed);
      await page.click('#ExportBut');
      assert.deepEqual(await takeMessage(page), { title: 'Export', text: `The scale ${typed} is outside 1 to 4.` },
        `${kind} at ${typed}`);
    }
    await page.fill('#ExportScale', '2');
  });
});
