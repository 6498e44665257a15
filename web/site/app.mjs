// The page: the wizard (five poses, the pose editor, the buttons), the
// settings form and the Sprites panel, all showing what the core in the
// worker holds. Every rule is the core's; the page asks and shows.

import { CoreClient } from './core-client.mjs';
import { warn, ask } from './dialogs.mjs';
import { coreText, translateDocument, tr, trf } from './i18n.mjs';
import { setUpIntake } from './intake.mjs';
import { Editor } from './editor.mjs';
import { Settings } from './settings.mjs';
import { signal, signals } from './signals.mjs';
import { SpritesPanel } from './sprites.mjs';

const $ = (id) => document.getElementById(id);
const kCaption = tr('Palvorn - Battle External Enemy Creator');

class Wizard {
  constructor(core) {
    this.core = core;
    this.pose = 0;
    this.state = null;
    this.facts = null;
    this.editor = new Editor(this);
    this.settings = new Settings(this);
    this.sprites = new SpritesPanel(this);
    this.signals = signals;
    this.intakes = Promise.resolve();
  }

  async start() {
    translateDocument();
    const answer = await this.core.request('start');
    this.facts = answer.facts;
    this.editor.setUp(this.facts);
    this.settings.setUp(this.facts);
    this.setUpButtons();
    this.setUpKeys();
    setUpIntake({
      takeFile: (file, what, named) => this.takeFile(file, what, named),
      openFile: (file) => this.openFile(file),
      warn: (text) => warn(kCaption, text),
    });
    this.show(answer.state);
    if (answer.restoredMessage)
      warn(kCaption, coreText(answer.restoredMessage));
    // The kept work is written at once when the page goes away.
    addEventListener('pagehide', () => this.core.request('flush'));
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden')
        this.core.request('flush');
    });
    for (const part of [$('Wizard'), document.querySelector('.panels')])
      part.inert = false;
    $('Main').setAttribute('aria-busy', 'false');
    $('Loading').textContent = '';
    document.body.dataset.ready = 'true';
    performance.mark('palvorn-ready');
    $('NextBut').focus();
    signal('ready');
    // Offline use is set up once the wizard is usable, so that it never
    // competes with the first load.
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
      navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  setUpButtons() {
    $('NextBut').addEventListener('click', () => this.showStep(this.pose + 1));
    $('BackBut').addEventListener('click', () => this.showStep(this.pose - 1));
    $('FinishBut').addEventListener('click', () => this.finish());
    $('NewBut').addEventListener('click', () => this.startNew());
    $('OpenBut').addEventListener('click', () => $('OpenFile').click());
    $('UndoBut').addEventListener('click', () => this.run('undo'));
    $('RedoBut').addEventListener('click', () => this.run('redo'));
    for (let i = 0; i < 5; ++i)
      $(`StepThumb${i}`).addEventListener('click', () => this.showStep(i));
  }

  setUpKeys() {
    document.addEventListener('keydown', (event) => {
      if (document.querySelector('dialog[open]'))
        return;
      const inField = event.target.closest?.('input[type="text"], input[type="number"]');
      const key = event.key.toLowerCase();
      const ctrl = event.ctrlKey || event.metaKey;
      // A field keeps its own undo; elsewhere the keys undo the enemy.
      if (ctrl && !event.altKey && !inField) {
        if (key === 'z' && !event.shiftKey)
          return this.keyed(event, () => this.run('undo'));
        if ((key === 'z' && event.shiftKey) || key === 'y')
          return this.keyed(event, () => this.run('redo'));
      }
      if (ctrl && key === 'o')
        return this.keyed(event, () => $('OpenFile').click());
      if (this.settingsOpen())
        return;
      const next = (event.key === 'PageDown' && !ctrl) || (event.altKey && key === 'n');
      const back = (event.key === 'PageUp' && !ctrl) || (event.altKey && key === 'b');
      if (next && !$('NextBut').hidden && !$('NextBut').disabled)
        return this.keyed(event, () => this.showStep(this.pose + 1));
      if (back && !$('BackBut').hidden && !$('BackBut').disabled)
        return this.keyed(event, () => this.showStep(this.pose - 1));
    });
  }

  keyed(event, action) {
    event.preventDefault();
    action();
  }

  settingsOpen() {
    return !$('CharSettings').hidden;
  }

  // Shows a worker's answer: its state, and its message when it refused.
  answer(reply) {
    if (reply.state)
      this.show(reply.state);
    if (reply.message)
      warn(kCaption, coreText(reply.message));
    return reply;
  }

  // Runs a worker op and shows what comes back.
  async run(op, fields = {}) {
    return this.answer(await this.core.request(op, fields));
  }

  // A change by the session's method name.
  async change(method, ...args) {
    return this.answer(await this.core.change(method, ...args));
  }

  show(state) {
    this.state = state;
    performance.mark('palvorn-state-shown');
    this.showTitle();
    this.showStep(this.pose, false);
    this.settings.show(state);
    signal('shown');
  }

  showTitle() {
    const name = this.state.settings?.name ?? '';
    document.title = name ? `${name}${this.state.unsaved ? '*' : ''} - ${kCaption}` : kCaption;
  }

  poseState(pose = this.pose) {
    return this.state.poses[pose];
  }

  held(pose = this.pose) {
    return !!this.poseState(pose)?.overLimit;
  }

  // Shows pose 0..4 as the current step; Next, Back and the strip come here.
  showStep(pose, moving = true) {
    const last = this.facts.poseWords.length - 1;
    const target = Math.max(0, Math.min(last, pose));
    if (moving && target !== this.pose && this.held())
      return;  // held at a step over the limit
    this.pose = target;
    const word = coreText(this.facts.poseWords[this.pose]);
    $('StepLbl').textContent = trf('Step %1 of %2: %3', this.pose + 1, last + 1, word);
    // "bitmap" is the tool's own wording; users know the line.
    $('instruct').textContent = trf('Select the bitmap for the %1 sprite.', word);
    this.showStrip();
    this.editor.show(this.pose, this.poseState());
    this.updateButtons();
  }

  showStrip() {
    this.state.poses.forEach((pose, i) => {
      const thumb = $(`StepThumb${i}`);
      thumb.setAttribute('aria-pressed', String(i === this.pose));
      thumb.querySelector('.bytes').textContent = pose.width ? coreText(pose.bytesText) : tr('missing');
      thumb.classList.toggle('warning', !!pose.overLimit);
    });
  }

  updateButtons() {
    const last = this.facts.poseWords.length - 1;
    const pose = this.poseState();
    const held = this.held();
    const why = held ? trf('Held: the %1 sprite packs into %2 bytes; the limit is %3. Take a smaller picture to go on.',
      coreText(this.facts.poseWords[this.pose]), pose.bytes, this.facts.limits.sizeLimit) : '';
    const focused = document.activeElement;
    $('BackBut').style.visibility = this.pose > 0 ? '' : 'hidden';
    $('BackBut').hidden = false;
    $('NextBut').hidden = this.pose === last;
    $('FinishBut').hidden = this.pose !== last;
    // A step button pressed from the keyboard that goes away hands the focus
    // on to the one in its place, rather than dropping it to the page.
    const handOver = { NextBut: 'FinishBut', FinishBut: 'NextBut', BackBut: 'NextBut' }[focused?.id];
    if (handOver && (focused.hidden || focused.style.visibility === 'hidden'))
      $(handOver).focus();
    for (const id of ['BackBut', 'NextBut', 'FinishBut'])
      $(id).disabled = held;
    $('FinishBut').title = why;
    $('NextBut').title = held ? why : trf('Next step (%1)', 'Page Down, Alt+N');
    $('BackBut').title = held ? why : trf('Step before (%1)', 'Page Up, Alt+B');
    const { canUndo, canRedo, undoName, redoName } = this.state;
    $('UndoBut').disabled = !canUndo;
    $('RedoBut').disabled = !canRedo;
    $('UndoBut').title = canUndo ? trf('Undo %1 (Ctrl+Z)', coreText(undoName)) : tr('Nothing to undo');
    $('RedoBut').title = canRedo ? trf('Redo %1 (Ctrl+Shift+Z, Ctrl+Y)', coreText(redoName)) : tr('Nothing to redo');
  }

  // Takes a picture file in; idle() waits for it.
  takeFile(file, what, named) {
    const taking = this.takeFileNow(file, what, named);
    this.intakes = Promise.all([this.intakes, taking.catch(() => {})]);
    return taking;
  }

  // Resolves once every picture given so far is taken, the worker has
  // answered everything asked before, and what it answered is drawn: the
  // sprite box (again, where its size changed with the note) and the screen.
  async idle() {
    await this.intakes;
    await this.core.request('flush');
    await this.editor.drawn();
  }

  async takeFileNow(file, what, named) {
    try {
      const pose = this.pose;
      const bytes = await file.arrayBuffer();
      this.editor.showBusy(what);
      let reply = await this.core.request('take', { pose, bytes, what, named, type: file.type }, [bytes]);
      if (reply.sheet) {
        const asSheet = await ask(kCaption,
          tr('This picture holds five poses side by side. Take them as the five sprites?'), tr('Yes'), tr('No'));
        reply = await this.core.request('takeHeld', { ticket: reply.sheet, asSheet });
      }
      this.answer(reply);
      // Refused or taken, the note no longer says "Reading…".
      if (pose === this.pose)
        this.editor.show(this.pose, this.poseState());
    } finally {
      signal('taken');
    }
  }

  async openFile(file) {
    const bytes = await file.arrayBuffer();
    const reply = await this.core.request('open', { bytes, name: file.name }, [bytes]);
    if (reply.message) {
      warn(kCaption, coreText(reply.message));
      return;
    }
    this.sprites.close();
    this.pose = 0;
    this.show(reply.state);
    this.finish();
  }

  async startNew() {
    this.settings.close();
    this.pose = 0;
    await this.run('startNew');
  }

  async finish() {
    const { refusal } = await this.core.request('finishCheck');
    if (refusal) {
      const pose = refusal.subject?.pose;
      if (Number.isInteger(pose) && pose >= 0)
        this.showStep(pose, false);
      await warn(coreText(refusal.title), coreText(refusal.text));
      return;
    }
    this.settings.open();
  }
}

// A fault inside the page or its worker is said, not swallowed: the user
// knows the last action did not complete.
addEventListener('unhandledrejection', (event) => {
  warn(kCaption, tr('Something went wrong inside the page: ') + (event.reason?.message ?? String(event.reason)));
});

async function main() {
  // The worker the page's head started, so that the core loads while the page does.
  const wizard = new Wizard(new CoreClient(globalThis.palvornWorker));
  globalThis.palvorn = wizard;  // for the browser tests and a curious console
  try {
    await wizard.start();
  } catch (error) {
    $('Loading').textContent = tr('The page could not start: ') + error.message;
    throw error;
  }
}

main();
