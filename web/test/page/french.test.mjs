// The page for a French browser: its captions, its messages and the core's
// English texts in French from the desktop's translation (fr.mjs, built from
// translations/*.ts), and the longer words still fitting a phone's width.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { before, beforeEach, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { browse, fillSlimeSettings, settled, takeMessage } from './drive.mjs';
import { desktopSlime } from './desktop-sheet.mjs';
import { kSlimeRows, pngOfRows } from './fixtures.mjs';
import { kSite, kTop, openPage, siteAndBrowser, waitFor, waitForPose } from './harness.mjs';

// Words French writes as English does.
const kSameWords = new Set(['Slime', 'OK', 'x', '×', '%', '-', 'Sprites', 'Poses', 'Conversion', 'normal',
  'Slime.asm', 'Slime.8XP']);

// A translation with %1.. as a regular expression of the texts made from it.
function patternOf(text) {
  const parts = text.split(/%[1-9]/).map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  return new RegExp(`^${parts.join('.*?')}$`, 's');
}

// Every text the page shows now: text nodes and the titles, labels and
// placeholders, outside the scripts' and the item list's data.
function shownTexts(page) {
  return page.evaluate(() => {
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.parentElement.closest('noscript, datalist, script, style') && node.nodeValue.trim())
        texts.push(node.nodeValue.trim());
    }
    for (const element of document.querySelectorAll('[title], [aria-label], [placeholder]')) {
      for (const name of ['title', 'aria-label', 'placeholder'])
        if (element.getAttribute(name)?.trim())
          texts.push(element.getAttribute(name).trim());
    }
    // The enemy's name before the caption is the user's own.
    texts.push(document.title.replace(/^.* - (?=Palvorn - )/, ''));
    return texts;
  });
}

describe('the page in French', () => {
  const run = siteAndBrowser({ locale: 'fr-FR', viewport: { width: 360, height: 800 } });
  let page;
  let french;
  let english;
  let frenchPatterns;
  let englishPatterns;

  // The texts shown that are still English, or French the table does not
  // give (a caption written without tr()).
  async function untranslated(state) {
    const faults = [];
    const same = (text) => kSameWords.has(text) || /^[\d\s.,:;%×x*()+-]*$/.test(text);
    const isEnglish = (text) => english.has(text) || englishPatterns.some((re) => re.test(text));
    const isFrench = (text) => french.has(text) || frenchPatterns.some((re) => re.test(text));
    for (const text of await shownTexts(page)) {
      // The page's own joins, as the desktop's: a Sprites caption "word
      // (bytes)" and a slider's caption with its value.
      const parts = same(text) || isFrench(text) || isEnglish(text) ? [text]
        : /^(\S.*) \((.+)\)$/.exec(text)?.slice(1) ?? [/^(.*\S) \d+$/.exec(text)?.[1] ?? text];
      for (const part of parts) {
        if (same(part))
          continue;
        if (isEnglish(part))
          faults.push(`English: ${JSON.stringify(part)}`);
        else if (!isFrench(part))
          faults.push(`not in the table: ${JSON.stringify(part)}`);
      }
    }
    assert.deepEqual([...new Set(faults)], [], `${state}:\n${faults.join('\n')}`);
  }

  async function overflow() {
    return page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  }

  before(async () => {
    const table = (await import(pathToFileURL(join(kSite, 'fr.mjs')))).default;
    const translated = Object.entries(table).filter(([source, text]) => source !== text);
    french = new Set(Object.values(table).map((text) => text.trim()));
    english = new Set(translated.map(([source]) => source));
    frenchPatterns = Object.values(table).filter((text) => /%[1-9]/.test(text)).map(patternOf);
    // Only a pattern with words of its own: "%1:" would take a French "Nom :".
    englishPatterns = translated.filter(([source]) => source.replace(/%[1-9]/g, '').trim().length >= 8)
      .map(([source]) => patternOf(source));
  });
  beforeEach(async () => {
    page = await openPage(run.browser.context, run.site.url);
  });

  // The five Slime poses from the desktop's sheet, Yes to the question.
  async function takeSheet() {
    await browse(page, 'sheet.png', desktopSlime().sheet, 'image/png');
    await page.waitForSelector('#MessageBox[open]');
    await page.click('#MessageYes');
    await settled(page);
  }

  test('the wizard, a taken picture and its undo step, at 360 px', async () => {
    assert.equal(await page.getAttribute('html', 'lang'), 'fr');
    await untranslated('the wizard at its start');
    await browse(page, 'slime.png', pngOfRows(kSlimeRows[0]));
    await waitForPose(page, 0);
    await settled(page);
    assert.equal(await page.textContent('#StepLbl'), 'Étape 1 sur 5 : normal');
    assert.equal(await page.getAttribute('#UndoBut', 'title'), 'Défaire slime.png dans normal (Ctrl+Z)');
    await untranslated('the wizard with a picture');
    const shots = join(kTop, 'build-web/screenshots');
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, 'wizard-fr-360.png'), fullPage: true });
    assert.ok(await overflow() <= 0, `the wizard is ${await overflow()} px wider than the window`);
  });

  test('a refused picture and the sheet question', async () => {
    await browse(page, 'notes.txt', Buffer.from('not a picture'));
    await page.waitForSelector('#MessageBox[open]');
    await untranslated('a refused picture');
    assert.deepEqual(await takeMessage(page), {
      title: 'Palvorn - Créateur d\'ennemis externes de combat',
      text: 'Le fichier « notes.txt » n\'est pas une image. Les images peuvent être des fichiers BMP, PNG, GIF, JPEG ou WebP.',
    });
    await browse(page, 'sheet.png', desktopSlime().sheet, 'image/png');
    await untranslated('the sheet question');
    assert.equal(await page.textContent('#MessageYes'), 'Oui');
    await page.click('#MessageYes');
    await settled(page);
    assert.equal(await page.getAttribute('#UndoBut', 'title'), 'Défaire sheet.png dans les cinq poses (Ctrl+Z)');
  });

  test('the settings, Create refused for a missing name, and Sprites', async () => {
    await takeSheet();
    for (let step = 1; step < 5; ++step)
      await page.click('#NextBut');
    await page.click('#FinishBut');
    await page.waitForSelector('#CharSettings:not([hidden])');
    await fillSlimeSettings(page);
    await page.fill('#CharName', '');
    await settled(page);
    await untranslated('the settings');
    assert.ok(await overflow() <= 0, `the settings are ${await overflow()} px wider than the window`);
    await page.click('#CreateBut');
    await page.waitForSelector('#MessageBox[open]');
    await untranslated('Create refused');
    assert.equal((await takeMessage(page)).text, 'Vous devez saisir un nom !');
    await page.fill('#CharName', 'Slime');
    await settled(page);
    await page.click('#CreateBut');
    await waitFor(page, 'Create to end', () => / construit |^Échec/.test(document.getElementById('BuildStatus').textContent));
    assert.match(await page.textContent('#BuildStatus'), /^Slime\.8XP construit \(\d+ octets\) dans vos téléchargements/);
    await untranslated('the Sprites panel');
    assert.ok(await overflow() <= 0, `the Sprites panel is ${await overflow()} px wider than the window`);
    assert.deepEqual(page.errors, []);
  });
});
