// Driving the page as a user does: Browse with the file chooser, paste and
// drop with the browser's own DataTransfer, the settings fields, Create and
// its downloads. Every control is found by the id the desktop's objectName gives it.

import { readFile } from 'node:fs/promises';

import { kSlimeFields, kSlimeSliders } from './fixtures.mjs';
import { afterSignal, pageState, waitFor } from './harness.mjs';

// Waits until every picture given is taken and the worker has answered
// everything the page asked so far.
export async function settled(page) {
  await page.evaluate(() => globalThis.palvorn.idle());
}

// What a picture given to the page ends in: taken (or refused), or a
// question asked before it is taken (a pose sheet).
const kIntake = ['taken', 'message'];

// Browse: the button, the browser's file chooser, the file; returns once the
// page has taken it or asks about it. press: the button pressed with that
// key (focused) instead of clicked.
export async function browse(page, name, buffer, mimeType = 'application/octet-stream', { press } = {}) {
  const chooser = page.nextFileChooser();
  await (press ? page.press('#Browse', press) : page.click('#Browse'));
  await afterSignal(page, kIntake, async () => (await chooser).setFiles({ name, mimeType, buffer }));
}

// A paste (Ctrl+V) carrying one picture file, as a browser's clipboard does.
export function paste(page, name, buffer, type = 'image/png') {
  return afterSignal(page, kIntake, () => page.evaluate(({ bytes, name, type }) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name, { type }));
    document.body.dispatchEvent(new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
  }, { bytes: [...buffer], name, type }));
}

// A drop of one picture file onto the element selector names (anywhere goes).
export function drop(page, name, buffer, type = 'image/png', selector = '#instruct') {
  return afterSignal(page, kIntake, () => dropFile(page, name, buffer, type, selector));
}

// A drop of any file (an enemy file opens rather than being taken).
export async function dropFile(page, name, buffer, type = 'application/octet-stream', selector = '#instruct') {
  await page.evaluate(({ bytes, name, type, selector }) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name, { type }));
    const target = document.querySelector(selector);
    for (const kind of ['dragenter', 'dragover', 'drop'])
      target.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, { bytes: [...buffer], name, type, selector });
}

// The message box's title and text once it shows, then closes it (OK).
export async function takeMessage(page) {
  await page.waitForSelector('#MessageBox[open]');
  const message = await page.evaluate(() => ({
    title: document.getElementById('MessageTitle').textContent,
    text: document.getElementById('MessageText').textContent,
  }));
  await page.click('#MessageYes');
  await page.waitForSelector('#MessageBox:not([open])', { state: 'attached' });
  return message;
}

// Waits for the step label to say step (1..5).
export async function atStep(page, step) {
  await page.waitForFunction((s) => document.getElementById('StepLbl').textContent.startsWith(`Step ${s} of`), step);
}

// Fills the settings form with Slime's values, as typed and slid.
export async function fillSlimeSettings(page) {
  for (const [id, value] of Object.entries(kSlimeFields))
    await page.fill(`#${id}`, value);
  for (const [id, value] of Object.entries(kSlimeSliders)) {
    await page.$eval(`#${id}`, (slider, v) => {
      slider.value = String(v);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    }, value);
  }
  await settled(page);
}

// Create, with the downloads it starts: {NAME.asm, NAME.8XP} as Buffers by
// their suggested names (the source alone where the build failed).
export async function createAndDownload(page) {
  const asm = page.waitForEvent('download', { predicate: (d) => d.suggestedFilename().endsWith('.asm') });
  const program = page.waitForEvent('download', { predicate: (d) => /\.8XP$/i.test(d.suggestedFilename()) });
  program.catch(() => {});  // none comes where the build failed
  await page.click('#CreateBut');
  await waitFor(page, 'Create to end', () => /^Built |^Build failed/.test(document.getElementById('BuildStatus').textContent));
  const downloads = [await asm];
  if ((await page.textContent('#BuildStatus')).startsWith('Built '))
    downloads.push(await program);
  const files = {};
  for (const download of downloads)
    files[download.suggestedFilename()] = await readFile(await download.path());
  return files;
}

export { pageState };
