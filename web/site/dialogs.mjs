// The page's message box: the desktop's messages with their titles, as a
// modal dialog the screen reader announces; one at a time, in order.

import { tr } from './i18n.mjs';
import { signal } from './signals.mjs';

const box = () => document.getElementById('MessageBox');
let queue = Promise.resolve();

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
