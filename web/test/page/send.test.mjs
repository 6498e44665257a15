// Send to Calculator from the page: Slime made in the page, then sent over a
// fake WebUSB to the simulated calculators (fake-usb.mjs): the program
// arrives whole on each, each failure gives the desktop's words, no send
// hangs, Cancel ends it, the page keeps drawing meanwhile, and a browser
// without WebUSB holds the button and says why.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { settled } from './drive.mjs';
import { installFakeUsb, makeSlime, variableOf } from './fake-usb.mjs';
import { kTop, openPage, startBrowser, startSite } from './harness.mjs';

const kShots = join(kTop, 'build-web/screenshots');

// Clicks Send with the fake device set up as `next` (null: none chosen);
// {line: the outcome under the build's lines, ms: click to outcome,
// maxFrameGapMs: the longest the page went without drawing, last}.
async function send(page, next, whileSending = async () => {}) {
  await page.evaluate((setup) => {
    globalThis.fakeUsb.next = setup;
    globalThis.fakeUsb.last = null;
    document.getElementById('BuildStatus').textContent = '';
    // Frames drawn while it sends: a page held up skips them.
    const frames = globalThis.sendFrames = [];
    const tick = (t) => {
      frames.push(t);
      if (document.getElementById('BuildStatus').textContent === '')
        requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }, next);
  const started = Date.now();
  await page.click('#SendBut');
  await whileSending();
  await page.waitForFunction(() => document.getElementById('BuildStatus').textContent !== '', null, { timeout: 10000 });
  const ms = Date.now() - started;
  const { status, frames, last, dialogOpen } = await page.evaluate(() => ({
    status: document.getElementById('BuildStatus').textContent,
    frames: globalThis.sendFrames,
    last: globalThis.fakeUsb.last,
    dialogOpen: document.getElementById('SendProgress').open,
  }));
  assert.equal(dialogOpen, false, 'the progress dialog closes at the end');
  assert.ok(await page.isEnabled('#SendBut'), 'Send is enabled again');
  const gaps = frames.slice(1).map((t, i) => t - frames[i]);
  const lines = status.split('\n');
  assert.match(lines[0], /^Built Slime\.8XP \(\d+ bytes\)/, 'the build\'s lines stay above the outcome');
  return { line: lines.at(-1), ms, maxFrameGapMs: Math.max(0, ...gaps), last };
}

describe('Send to Calculator', () => {
  let site;
  let browser;
  let page;
  let program;
  let variable;
  before(async () => {
    site = await startSite();
    // The fake device is served by the test's routes, which a service worker would bypass.
    browser = await startBrowser({ serviceWorkers: 'block' });
    await installFakeUsb(browser.context);
    page = await openPage(browser.context, site.url);
    program = await makeSlime(page);
    variable = variableOf(program);
    mkdirSync(kShots, { recursive: true });
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });

  const kCalculators = [
    { model: 'TI84PlusUsb', calculator: 'TI-84 Plus' },
    { model: 'TI84PlusCEUsb', calculator: 'TI-84 Plus CE' },
    { model: 'TI83PlusSilverLink', calculator: 'TI-83 Plus / TI-84 Plus' },
    // A TI-84 Plus that asks for a smaller buffer halfway.
    { model: 'TI84PlusUsb', calculator: 'TI-84 Plus', switches: { bufferRequestMidTransfer: 50 } },
  ];
  for (const { model, calculator, switches } of kCalculators) {
    test(`Slime.8XP arrives whole on the ${model}${switches ? ' asking for a smaller buffer' : ''}`, async () => {
      const { line, last, maxFrameGapMs } = await send(page, { model, switches });
      assert.equal(line, `Sent Slime.8XP to the ${calculator}`);
      assert.equal(last.fault, '', 'the calculator found nothing wrong');
      assert.equal(last.received.name, variable.name);
      assert.equal(last.received.type, variable.type);
      assert.equal(last.received.size, variable.data.length);
      assert.ok(Buffer.from(last.received.data).equals(variable.data), 'the program\'s bytes, all of them');
      assert.ok(last.received.ended, 'the transmission ended');
      assert.ok(last.closed, 'the device is closed');
      const bar = await page.$eval('#SendBar', (b) => ({ value: b.value, max: b.max }));
      assert.deepEqual(bar, { value: variable.data.length, max: variable.data.length }, 'the bar counted every byte');
      assert.ok(maxFrameGapMs < 200, `the page went ${maxFrameGapMs} ms without a frame`);
    });
  }

  const kWindowsDriver = 'The TI-84 Plus could not be opened: on Windows TI\'s own driver holds it. Send the downloaded file with TI Connect CE, TI\'s program; or have an administrator give the calculator the WinUSB driver, and this page sends.';
  const kFailures = [
    { why: 'out of memory', next: { model: 'TI84PlusUsb', switches: { outOfMemory: true } },
      line: (v) => `The calculator does not have enough free RAM for ${v.name} (${v.data.length} bytes).` },
    { why: 'out of memory behind a SilverLink', next: { model: 'TI83PlusSilverLink', switches: { outOfMemory: true } },
      line: (v) => `The calculator does not have enough free RAM for ${v.name} (${v.data.length} bytes).` },
    { why: 'busy', next: { model: 'TI84PlusCEUsb', switches: { busy: true } },
      line: () => 'The calculator is busy. Leave any menu or program, go to the home screen, and try again.' },
    { why: 'silent from the start', next: { model: 'TI84PlusUsb', switches: { silentAfterWrites: 0 } },
      line: () => 'The calculator did not answer.' },
    { why: 'silent mid-transfer', next: { model: 'TI84PlusUsb', switches: { silentAfterWrites: 3 } },
      line: () => 'The calculator did not answer.' },
    { why: 'silent behind a SilverLink', next: { model: 'TI83PlusSilverLink', switches: { silentAfterWrites: 1 } },
      line: () => 'The calculator did not answer.' },
    { why: 'refusing to open', next: { model: 'TI84PlusUsb', openFails: 'NetworkError' },
      line: () => 'The TI-84 Plus is in use by another program (a link program?); close it and try again.' },
    { why: 'refusing to open on Windows', next: { model: 'TI84PlusUsb', openFails: 'SecurityError', platform: 'Win32' },
      line: () => kWindowsDriver },
    { why: 'none chosen', next: null,
      line: () => 'No calculator found. Connect the cable, turn the calculator on at the home screen, and try again.' },
    { why: 'taking no enemies', next: { model: 'TI84PlusCEUsb', productName: 'TI-84 Plus C Silver Edition', release: 0x0120 },
      line: () => 'A TI-84 Plus C Silver Edition is connected, but it is not the calculator to send to: enemies go to a TI-83 Plus, TI-84 Plus or TI-84 Plus CE.' },
  ];
  for (const { why, next, line: expected } of kFailures) {
    test(`a calculator ${why}: the desktop's words, within 5 s`, async () => {
      const { line, ms, maxFrameGapMs, last } = await send(page, next);
      assert.equal(line, expected(variable));
      assert.ok(ms < 5000, `the outcome came ${ms} ms after the click`);
      assert.ok(maxFrameGapMs < 200, `the page went ${maxFrameGapMs} ms without a frame`);
      if (last?.claimed)
        assert.ok(last.closed, 'the device is closed');
    });
  }

  test('Cancel ends the send at once and closes the device; the dialog at 1280 and 360 px', async () => {
    let cancelledAt;
    // Each transfer takes half a second: the send is under way long enough to look at.
    const { line, last } = await send(page, { model: 'TI84PlusUsb', latencyMs: 500 }, async () => {
      await page.waitForSelector('#SendProgress[open]');
      await page.waitForFunction(() => document.getElementById('SendBar').value > 0, null, { timeout: 10000 });
      await page.screenshot({ path: join(kShots, 'send-1280.png') });
      await page.setViewportSize({ width: 360, height: 740 });
      await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
      await page.screenshot({ path: join(kShots, 'send-360.png') });
      const overflow = await page.evaluate(() => document.getElementById('SendProgress').getBoundingClientRect().right - window.innerWidth);
      assert.ok(overflow <= 0, `the dialog is ${overflow} px wider than the window`);
      const pageOverflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(pageOverflow <= 0, `the page with Send is ${pageOverflow} px wider than the window`);
      await page.setViewportSize({ width: 1280, height: 900 });
      assert.ok(await page.isVisible('#SendProgress'), 'still sending');
      cancelledAt = Date.now();
      await page.click('#SendCancelBut');
    });
    assert.ok(Date.now() - cancelledAt < 1000, 'the outcome follows the click on Cancel at once');
    assert.equal(line, 'Sending was cancelled.');
    assert.ok(last.closed, 'the device is closed');
    assert.ok(!last.received.ended, 'the calculator saw no end of the transmission');
  });
});

describe('a browser without WebUSB', () => {
  // Elsewhere the desktop program sends; on Windows it cannot, and TI's own
  // program is what reaches the calculator there.
  const kCases = [
    { platform: undefined, names: /downloaded NAME\.8XP with the desktop program\.$/ },
    { platform: 'Win32', names: /downloaded NAME\.8XP with TI Connect CE, TI's program\.$/ },
  ];
  for (const { platform, names } of kCases) {
    test(`holds Send and says why, on ${platform ?? 'this system'}`, async () => {
      const site = await startSite();
      const browser = await startBrowser({ serviceWorkers: 'block' });
      try {
        await installFakeUsb(browser.context, { withoutUsb: true, platform });
        const page = await openPage(browser.context, site.url);
        await settled(page);
        assert.equal(await page.evaluate(() => 'usb' in navigator), false);
        const { disabled, title, holder } = await page.$eval('#SendBut', (b) => ({
          disabled: b.disabled, title: b.title, holder: b.parentElement.title,
        }));
        assert.equal(disabled, true);
        assert.match(title, /^This browser cannot reach a calculator \(it has no WebUSB\): send from Chrome, Edge or Opera/);
        assert.match(title, names);
        assert.equal(holder, title, 'the tooltip shows over the held button too');
        assert.deepEqual(page.errors, []);
      } finally {
        await browser.close();
        site.server.close();
      }
    });
  }
});
