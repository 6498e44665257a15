// Pictures decoded by the browser give the sprite the desktop gives: every
// encoding of the desktop's picture fixtures (BMP, PNG, GIF), lossless WebP
// and a PNG with gAMA and iCCP chunks, pixel for pixel against the command
// line's `show` of an enemy it created from the same file (16-bit PNGs with
// near-black pixels too, which the browser hands over in 8 bits). For JPEG
// and lossy WebP the decoders differ; the difference is measured and reported.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { beforeEach, describe, test } from 'node:test';

import { browse, settled } from './drive.mjs';
import { desktopSprite, openPage, pageState, repoFile, spriteRows, siteAndBrowser } from './harness.mjs';

const kEncodings = repoFile('tests/pictures/data/encodings');
const kLossy = repoFile('tests/pictures/data/lossy');

// One picture of each encoding the desktop's fixtures hold (13 × 4 pixels),
// the lossless WebP, and the PNG with colour chunks the browser must ignore.
const kExact = [
  ...readdirSync(kEncodings).filter((f) => /-13x4\.(bmp|png|gif)$/.test(f)).map((f) => join(kEncodings, f)),
  join(kLossy, 'lossless.webp'),
  join(kLossy, 'alpha.webp'),
  repoFile('web/test/page/data/gama-iccp.png'),
];
const kMeasured = [
  ...['baseline.jpg', 'progressive.jpg', 'grey.jpg', 'cmyk.jpg', 'turned.jpg', 'lossy.webp'].map((f) => join(kLossy, f)),
  repoFile('web/test/page/data/photo-40x40.jpg'),
  repoFile('web/test/page/data/drawing-40x40.jpg'),
];

// The page's sprite of a file taken into a fresh step 1, in conversion mode
// `mode` (by the name the list shows) when given.
async function pageSprite(page, file, mode) {
  await page.click('#NewBut');
  await settled(page);
  await browse(page, basename(file), readFileSync(file));
  await settled(page);
  if (mode) {
    await page.selectOption('#ConvertMode', { label: mode });
    await settled(page);
  }
  const pose = (await pageState(page)).poses[0];
  assert.ok(pose.width > 0, `${basename(file)} was taken`);
  return spriteRows(pose);
}

function differingPixels(a, b) {
  if (a.length !== b.length || a[0]?.length !== b[0]?.length)
    return Infinity;
  let count = 0;
  a.forEach((row, y) => [...row].forEach((c, x) => (count += c === b[y][x] ? 0 : 1)));
  return count;
}

describe('pictures in the browser', () => {
  const run = siteAndBrowser();
  let page;
  beforeEach(async () => {
    page = await openPage(run.browser.context, run.site.url);
  });

  // Under Exact black, the pixel rule: a 16-bit picture reaches the page at
  // 8 bits a channel, so the conversions that draw tones may differ there.
  test('lossless pictures: the sprite equals the desktop\'s', async () => {
    assert.ok(kExact.length > 40, 'every encoding is there');
    const wrong = [];
    for (const file of kExact) {
      const shown = await pageSprite(page, file, 'Exact black');
      const desktop = desktopSprite(file, ['--convert', 'exact']);
      if (JSON.stringify(shown) !== JSON.stringify(desktop))
        wrong.push(`${basename(file)}:\n page    ${shown.join(' ')}\n desktop ${desktop.join(' ')}`);
    }
    assert.deepEqual(wrong, [], wrong.join('\n'));
  });

  test('grey levels: Threshold on the same picture gives the desktop\'s sprite', async () => {
    const file = repoFile('web/test/page/data/gama-iccp.png');
    const shown = await pageSprite(page, file, 'Threshold');
    assert.deepEqual(shown, desktopSprite(file, ['--convert', 'threshold']));
  });

  test('JPEG and lossy WebP: the difference to the desktop, measured', async (t) => {
    const lines = [];
    for (const file of kMeasured) {
      const shown = await pageSprite(page, file);
      const desktop = desktopSprite(file);
      const pixels = desktop.length * (desktop[0]?.length ?? 0);
      const differing = differingPixels(shown, desktop);
      lines.push(`${basename(file)}: ${differing} of ${pixels} pixels differ`);
      assert.ok(Number.isFinite(differing), `${basename(file)}: the same size as the desktop's`);
    }
    t.diagnostic(lines.join('; '));
    console.log(`page against desktop: ${lines.join('; ')}`);
  });
});
