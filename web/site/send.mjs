// Sending NAME.8XP to a calculator over WebUSB: the link engine (link.wasm,
// loaded only when the page sends) says what to write, read, wait for or
// reset; this file does it on the USB device and answers. Every step is
// awaited, so the page stays responsive; every read and write is raced
// against a timer, so a silent calculator never holds the send.

import { trf } from './i18n.mjs';
import { onWindows } from './platform.mjs';

// The longest wait for any one answer, as the desktop's engines take it.
const kTimeoutMs = 1500;
// Each yield to the event loop costs little; going longer than this without
// one would hold up the page's frames.
const kYieldAfterMs = 8;

let linkModule = null;

// The link module, loaded once (fetched beside this file); a failed load is tried again next time.
export function loadLink() {
  linkModule ??= (async () => {
    const { default: createLink } = await import('./link.js');
    const response = await fetch(new URL('link.wasm', import.meta.url));
    if (!response.ok)
      throw new Error(`link.wasm: ${response.status}`);
    return createLink({ wasmBinary: new Uint8Array(await response.arrayBuffer()) });
  })();
  linkModule.catch(() => { linkModule = null; });
  return linkModule;
}

// Resolves with what `promise` gives, or with `timedOut` after ms (the
// promise is left to the device's closing).
function within(promise, ms, timedOut) {
  let timer;
  return Promise.race([promise, new Promise((done) => { timer = setTimeout(() => done(timedOut), ms); })])
    .finally(() => clearTimeout(timer));
}

const kTimedOut = Symbol('timed out');
const kCancelled = Symbol('cancelled');

// Lets the page draw and take input; a timer of 0 ms would be stretched
// to 4 ms after a few in a row.
function yieldToPage() {
  if (globalThis.scheduler?.yield)
    return globalThis.scheduler.yield();
  return new Promise((resumed) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resumed();
    channel.port2.postMessage(null);
  });
}

// The failure a WebUSB error stands for, as the engine names it.
function failureOf(error) {
  if (error?.name === 'NotFoundError')
    return 'NoCalculator';  // unplugged during the send
  return 'LinkError';
}

// The bulk endpoints of the device's first interface that has both.
function bulkEndpoints(device) {
  for (const iface of device.configuration?.interfaces ?? []) {
    const endpoints = iface.alternate?.endpoints ?? [];
    const find = (direction) => endpoints.find((e) => e.type === 'bulk' && e.direction === direction);
    if (find('in') && find('out'))
      return { interfaceNumber: iface.interfaceNumber, in: find('in').endpointNumber, out: find('out').endpointNumber };
  }
  return null;
}

// Sends `program` (NAME.8XP's bytes, shown as `fileName`) to `device`.
// onProgress({done, total}) as the engine counts; `cancelled` is a promise
// that resolves when the user cancels. Resolves with {ok, message}; the
// device is closed at the end, whatever happened.
export async function sendToDevice(device, program, fileName, { onProgress = () => {}, cancelled = new Promise(() => {}) } = {}) {
  const link = await loadLink();
  const found = link.identify(device.vendorId, device.productId, device.productName ?? '',
    (device.deviceVersionMajor << 8) | (device.deviceVersionMinor << 4) | device.deviceVersionSubminor);
  if (!found)
    return { ok: false, message: link.failedMessage('NoCalculator', '') };
  if (found.protocol < 0)
    return { ok: false, message: link.unsupportedMessage(found.calculator) };

  let isCancelled = false;
  const cancelledNow = cancelled.then(() => { isCancelled = true; return kCancelled; });
  const sender = new link.Sender(found.protocol, found.calculator, kTimeoutMs);
  try {
    const refusal = sender.start(program, fileName);
    if (refusal)
      return { ok: false, message: refusal };
    const opened = await openDevice(device, found.calculator, link);
    if (opened.message)
      return { ok: false, message: opened.message };
    await drive(sender, device, opened.endpoints, onProgress, cancelledNow, () => isCancelled);
    const outcome = sender.outcome();
    return { ok: outcome.failure === 'None', message: outcome.message };
  } finally {
    sender.delete();
    try {
      if (device.opened)
        await device.close();
    } catch {
      // Already gone: nothing is left to close.
    }
  }
}

// Opens the device and claims its bulk pipes: {endpoints} or {message}.
async function openDevice(device, calculator, link) {
  try {
    await device.open();
  } catch (error) {
    if (onWindows())
      return { message: trf('The %1 could not be opened: on Windows TI\'s own driver holds it. Send the downloaded file with TI Connect CE, TI\'s program; or have an administrator give the calculator the WinUSB driver, and this page sends.', calculator) };
    return { message: link.failedMessage(error?.name === 'SecurityError' ? 'NoPermission' : 'InUse', calculator) };
  }
  try {
    if (!device.configuration)
      await device.selectConfiguration(1);
    const endpoints = bulkEndpoints(device);
    if (!endpoints)
      return { message: link.failedMessage('LinkError', calculator) };
    await device.claimInterface(endpoints.interfaceNumber);
    return { endpoints };
  } catch {
    // Another program (or tab) holds the interface.
    return { message: link.failedMessage('InUse', calculator) };
  }
}

// Runs the engine to its end.
async function drive(sender, device, endpoints, onProgress, cancelledNow, isCancelled) {
  let lastYield = performance.now();
  let shown = -1;
  while (!sender.done()) {
    if (isCancelled()) {
      sender.cancel();
      break;
    }
    const request = sender.next();
    try {
      switch (request.kind) {
      case 'write': {
        const result = await Promise.race([
          within(device.transferOut(endpoints.out, request.bytes), 2 * kTimeoutMs, kTimedOut), cancelledNow]);
        if (result === kCancelled)
          continue;
        if (result === kTimedOut)
          sender.timedOut();
        else if (result.status !== 'ok')
          sender.ioFailed('LinkError', result.status === 'stall' ? 1 : 2);
        else
          sender.completed();
        break;
      }
      case 'read': {
        const started = performance.now();
        const result = await Promise.race([
          within(device.transferIn(endpoints.in, request.maxBytes), request.ms, kTimedOut), cancelledNow]);
        if (result === kCancelled)
          continue;
        if (result === kTimedOut) {
          sender.timedOut();
        } else if (result.status !== 'ok') {
          sender.ioFailed('LinkError', result.status === 'stall' ? 1 : 2);
        } else {
          const data = result.data ?? new DataView(new ArrayBuffer(0));
          sender.received(new Uint8Array(data.buffer, data.byteOffset, data.byteLength),
            Math.round(performance.now() - started));
        }
        break;
      }
      case 'wait':
        if (await Promise.race([new Promise((done) => setTimeout(done, request.ms)), cancelledNow]) === kCancelled)
          continue;
        sender.completed();
        break;
      case 'reset': {
        // Both pipes' halts cleared; a device reset would make the browser
        // enumerate it again and lose the claim.
        const reset = (async () => {
          await device.clearHalt('in', endpoints.in);
          await device.clearHalt('out', endpoints.out);
        })();
        if (await within(reset, 2 * kTimeoutMs, kTimedOut) === kTimedOut)
          sender.timedOut();
        else
          sender.completed();
        break;
      }
      default:
        break;
      }
    } catch (error) {
      sender.ioFailed(failureOf(error), 0);
    }
    const { done, total } = sender.progress();
    if (done !== shown) {
      shown = done;
      onProgress({ done, total });
    }
    // A device that answers at once would otherwise keep the page from drawing.
    if (performance.now() - lastYield > kYieldAfterMs) {
      await yieldToPage();
      lastYield = performance.now();
    }
  }
}
