// The page's message box: the desktop's messages with their titles, as a
// modal dialog the screen reader announces; one at a time, in order.

import { tr } from './i18n.mjs';
import { signal } from './signals.mjs';

const box = () => document.getElementById('MessageBox');
let queue = Promise.resolve();

/**
 * Keeps Tab and Shift+Tab among the open dialog's own buttons, as a desktop
 * dialog does; a browser would otherwise take the focus out to its own bar.
 * @param {HTMLDialogElement} dialog
 */
export function keepFocusInside(dialog) {
  dialog.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab')
      return;
    const stops = [...dialog.querySelectorAll('button, input, select')].filter((e) => !e.hidden && !e.disabled);
    if (!stops.length)
      return;
    event.preventDefault();
    const at = stops.indexOf(/** @type {HTMLElement} */ (document.activeElement));
    const next = (at + (event.shiftKey ? -1 : 1) + stops.length) % stops.length;
    stops[at < 0 ? 0 : next].focus();
  });
}
keepFocusInside(box());

function show(title, text, yes, no) {
  const dialog = box();
  document.getElementById('MessageTitle').textContent = title;
  document.getElementById('MessageText').textContent = text;
  const yesBut = document.getElementById('MessageYes');
  const noBut = document.getElementById('MessageNo');
  yesBut.textContent = yes;
  noBut.textContent = no ?? '';
  noBut.hidden = !no;
  dialog.returnValue = '';
  return new Promise((done) => {
    dialog.addEventListener('close', () => done(dialog.returnValue === 'yes'), { once: true });
    dialog.showModal();
    yesBut.focus();
    signal('message');
  });
}

// Shows a message (OK, or OK and Cancel) and resolves once it is closed.
export function warn(title, text, okCancel = false) {
  queue = queue.then(() => show(title, text, tr('OK'), okCancel ? tr('Cancel') : null));
  return queue;
}

// Asks a question; resolves true for the first answer.
export function ask(title, text, yes, no) {
  const answer = queue.then(() => show(title, text, yes, no));
  queue = answer.then(() => {});
  return answer;
}
