// A calculator on a fake WebUSB for the page's Send: navigator.usb replaced
// before the page's scripts run, its one device backed by the simulated
// calculator compiled to WebAssembly (build-web/test/calcsim.*, served to
// this page only, never part of the site). A test sets what the next
// device is before it clicks Send:
//   globalThis.fakeUsb.next = {model, productId, productName, release,
//     switches (the simulator's), openFails (a DOMException name),
//     latencyMs (each transfer's time), platform (navigator.platform)}
// and reads globalThis.fakeUsb.last: {received, fault, closed, claimed, transfers}.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { atStep, browse, createAndDownload, fillSlimeSettings } from './drive.mjs';
import { kSlimeRows, pngOfRows } from './fixtures.mjs';
import { kTop, waitForPose } from './harness.mjs';

const kSimFolder = join(kTop, 'build-web/test');
export const kSimPath = '__sim__/';

// Serves the simulator beside the page and installs the fake before the
// page's own scripts; `withoutUsb` removes navigator.usb instead, as
// Firefox and Safari have none, and then `platform` is the system the
// browser says it runs on.
export async function installFakeUsb(context, { withoutUsb = false, platform } = {}) {
  await context.route(`**/${kSimPath}*`, (route) => {
    const name = new URL(route.request().url()).pathname.split('/').pop();
    route.fulfill({
      body: readFileSync(join(kSimFolder, name)),
      contentType: name.endsWith('.wasm') ? 'application/wasm' : 'text/javascript',
    });
  });
  if (withoutUsb) {
    await context.addInitScript((platform) => {
      delete Navigator.prototype.usb;
      if (platform) {
        Object.defineProperty(Navigator.prototype, 'platform', { get: () => platform });
        Object.defineProperty(Navigator.prototype, 'userAgentData', { get: () => undefined });
      }
    }, platform);
  } else {
    await context.addInitScript(fakeUsb, kSimPath);
  }
}

// The one variable of a program file: {name, type, data}.
export function variableOf(file) {
  const entry = 55;
  const headerLength = file.readUInt16LE(entry);
  const dataLength = file.readUInt16LE(entry + 2);
  const name = file.subarray(entry + 5, entry + 13).toString('latin1').replace(/\0+$/, '');
  const dataAt = entry + 2 + headerLength + 2;
  return { name, type: file[entry + 4], data: file.subarray(dataAt, dataAt + dataLength) };
}

// Slime made in the page: its five poses, its settings, Create; Slime.8XP's bytes.
export async function makeSlime(page) {
  for (let pose = 0; pose < 5; ++pose) {
    await atStep(page, pose + 1);
    await browse(page, `slime-${pose}.png`, pngOfRows(kSlimeRows[pose]), 'image/png');
    await waitForPose(page, pose);
    if (pose < 4)
      await page.click('#NextBut');
  }
  await page.click('#FinishBut');
  await page.waitForSelector('#CharSettings:not([hidden])');
  await fillSlimeSettings(page);
  const files = await createAndDownload(page);
  await page.waitForSelector('#SendBut:not([disabled])');
  return files['Slime.8XP'];
}

// Runs in the page: everything it needs is inside.
function fakeUsb(simPath) {
  const kModels = {
    TI84PlusUsb: { productId: 0xe003, productName: 'TI-84 Plus', release: 0x0110 },
    TI84PlusCEUsb: { productId: 0xe008, productName: 'TI-84 Plus CE', release: 0x0220 },
    TI83PlusSilverLink: { productId: 0xe001, productName: 'TI-GRAPH LINK USB', release: 0x0300 },
  };
  const sim = import(new URL(`${simPath}calcsim.js`, location.href)).then((m) => m.default());
  const fake = globalThis.fakeUsb = { next: null, last: null };
  const realPlatform = Object.getOwnPropertyDescriptor(Navigator.prototype, 'platform').get;
  Object.defineProperty(Navigator.prototype, 'platform', {
    get() { return fake.next?.platform ?? realPlatform.call(this); },
  });
  Object.defineProperty(Navigator.prototype, 'userAgentData', { get: () => undefined });
  // A transfer ends in a later task, as a real one does; a 0 ms timer would
  // be stretched to 4 ms after a few in a row, which no USB transfer takes.
  const pause = (ms) => new Promise((done) => {
    if (ms > 0)
      return setTimeout(done, ms);
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done();
    channel.port2.postMessage(null);
  });

  class FakeDevice {
    constructor(setup, calc) {
      const model = kModels[setup.model];
      const release = setup.release ?? model.release;
      Object.assign(this, {
        vendorId: 0x0451,
        productId: setup.productId ?? model.productId,
        productName: setup.productName ?? model.productName,
        deviceVersionMajor: release >> 8, deviceVersionMinor: (release >> 4) & 15, deviceVersionSubminor: release & 15,
        opened: false, configuration: null,
        configurations: [{ configurationValue: 1, interfaces: [{ interfaceNumber: 0, alternate: { endpoints: [
          { endpointNumber: 1, direction: 'in', type: 'bulk', packetSize: 64 },
          { endpointNumber: 2, direction: 'out', type: 'bulk', packetSize: 64 },
        ] } }] }],
      });
      this.setup = setup;
      this.calc = calc;
      this.pending = [];
      this.report = { received: null, fault: '', closed: false, claimed: false, transfers: 0 };
    }
    async open() {
      if (this.setup.openFails)
        throw new DOMException('Failed to open the device.', this.setup.openFails);
      this.opened = true;
    }
    async selectConfiguration() { this.configuration = this.configurations[0]; }
    async claimInterface() { this.report.claimed = true; }
    async clearHalt() { this.calc.resetCable(); }
    async transferOut(endpoint, data) {
      this.check(endpoint, 2);
      await pause(this.setup.latencyMs ?? 0);
      const bytes = new Uint8Array(data.buffer ?? data, data.byteOffset ?? 0, data.byteLength);
      this.calc.write(bytes);
      this.note();
      return { status: 'ok', bytesWritten: bytes.length };
    }
    async transferIn(endpoint, length) {
      this.check(endpoint, 1);
      await pause(this.setup.latencyMs ?? 0);
      if (!this.calc.hasOutput()) {
        // A silent calculator: the transfer ends only with the device's closing.
        return new Promise((_, failed) => this.pending.push(failed));
      }
      const bytes = this.calc.read(length);
      this.note();
      return { status: 'ok', data: new DataView(bytes.buffer, bytes.byteOffset, bytes.length) };
    }
    async close() {
      this.opened = false;
      this.report.closed = true;
      for (const failed of this.pending.splice(0))
        failed(new DOMException('The device was closed.', 'AbortError'));
      this.note();
    }
    check(endpoint, expected) {
      if (!this.opened || !this.report.claimed || endpoint !== expected)
        throw new DOMException('The transfer was not possible.', 'InvalidStateError');
    }
    note() {
      this.report.transfers += 1;
      this.report.received = this.calc.received();
      this.report.fault = this.calc.fault();
    }
  }

  Object.defineProperty(Navigator.prototype, 'usb', {
    configurable: true,
    get: () => ({
      async requestDevice({ filters }) {
        const setup = fake.next;
        if (!setup)
          throw new DOMException('No device selected.', 'NotFoundError');
        const model = kModels[setup.model];
        const productId = setup.productId ?? model.productId;
        if (!filters.some((f) => f.vendorId === 0x0451 && f.productId === productId))
          throw new DOMException('No device selected.', 'NotFoundError');
        const { Calculator } = await sim;
        const device = new FakeDevice(setup, new Calculator(setup.model, setup.switches ?? {}));
        fake.last = device.report;
        return device;
      },
      async getDevices() { return []; },
      addEventListener() {},
      removeEventListener() {},
    }),
  });
}
