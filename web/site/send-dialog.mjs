// "Send to Calculator" on the Sprites panel, as on the desktop's Sprites
// window: enabled once NAME.8XP is made, a progress dialog with Cancel while
// it goes, the outcome under the build's lines in BuildStatus. The engines
// (send.mjs, link.wasm) load only once a program is made.

import { coreText, tr, trf } from './i18n.mjs';
import { keepFocusInside } from './dialogs.mjs';
import { onWindows } from './platform.mjs';

const $ = (id) => document.getElementById(id);

// The TI-84 Plus, the TI-84 Plus family (Silver Edition, CE, ...) and the SilverLink cable.
const kUsbFilters = [0xe003, 0xe008, 0xe001].map((productId) => ({ vendorId: 0x0451, productId }));

// How long a send goes before its progress dialog shows.
const kDialogAfterMs = 200;

const hasWebUsb = () => 'usb' in navigator && typeof navigator.usb?.requestDevice === 'function';

export class SendControl {
  constructor() {
    this.button = $('SendBut');
    this.dialog = $('SendProgress');
    this.program = null;   // {fileName, bytes, report}
    this.sending = false;
    this.button.textContent = tr('Send to Calculator');
    $('SendTitle').textContent = tr('Send to Calculator');
    $('SendCancelBut').textContent = tr('Cancel');
    this.available = hasWebUsb();
    const why = this.available
      ? tr('Send the built program to a calculator connected by its USB cable or a SilverLink')
      // A held button shows no tooltip in some browsers: its holder says it too.
      : onWindows()
        ? tr('This browser cannot reach a calculator (it has no WebUSB): send from Chrome, Edge or Opera, or send the downloaded NAME.8XP with TI Connect CE, TI\'s program.')
        : tr('This browser cannot reach a calculator (it has no WebUSB): send from Chrome, Edge or Opera, or send the downloaded NAME.8XP with the desktop program.');
    this.button.title = why;
    $('SendHold').title = why;
    this.button.addEventListener('click', () => this.send());
    $('SendCancelBut').addEventListener('click', () => this.cancel?.());
    // Escape cancels the send rather than hiding the dialog over it.
    keepFocusInside(this.dialog);
    this.dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      this.cancel?.();
    });
    this.update();
  }

  // NAME.8XP was made: `bytes` to send as `fileName`, `report` the build's
  // lines the outcome goes under.
  programMade(fileName, bytes, report) {
    this.program = { fileName, bytes, report };
    this.update();
    if (this.available)
      this.engines().catch(() => {});  // fetched now, so that the click does not wait for it
  }

  // No program to send (a new enemy, or the build failed).
  clear() {
    this.program = null;
    this.update();
  }

  update() {
    this.button.disabled = !this.available || !this.program || this.sending;
  }

  engines() {
    this.loaded ??= import('./send.mjs').then(async (send) => ({ send, link: await send.loadLink() }));
    this.loaded.catch(() => { this.loaded = null; });
    return this.loaded;
  }

  async send() {
    if (!this.program || this.sending)
      return;
    // The browser lists the calculators only within the click's own turn.
    const chosen = navigator.usb.requestDevice({ filters: kUsbFilters })
      .catch(() => null);
    const program = this.program;
    this.sending = true;
    this.update();
    try {
      const { send, link } = await this.engines();
      const device = await chosen;
      const result = device
        ? await this.sendTo(send, device, program)
        : { message: link.failedMessage('NoCalculator', '') };
      $('BuildStatus').textContent = `${program.report}\n${coreText(result.message)}`;
    } catch (error) {
      $('BuildStatus').textContent = `${program.report}\n${trf('Sending failed: %1', error.message)}`;
    } finally {
      this.sending = false;
      this.update();
      this.button.focus();
    }
  }

  async sendTo(send, device, program) {
    const label = $('SendLabel');
    const bar = $('SendBar');
    label.textContent = trf('Sending %1…', program.fileName);
    bar.removeAttribute('value');  // busy until the engine counts
    let cancelled;
    const cancelling = new Promise((done) => { cancelled = done; });
    this.cancel = () => {
      label.textContent = tr('Cancelling…');
      cancelled();
    };
    // A send over within a blink shows no dialog that only flickers.
    const showing = setTimeout(() => this.dialog.showModal(), kDialogAfterMs);
    try {
      return await send.sendToDevice(device, program.bytes, program.fileName, {
        cancelled: cancelling,
        onProgress: ({ done, total }) => {
          if (total === 0)
            return;
          bar.max = total;
          bar.value = Math.min(done, total);
        },
      });
    } finally {
      this.cancel = null;
      clearTimeout(showing);
      if (this.dialog.open)
        this.dialog.close();
    }
  }
}
