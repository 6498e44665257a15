// "Character Settings": the enemy's name, item, hit points, money and seven
// fighting values, edited in the worker's session as they are typed (the
// core refuses what the desktop's fields refuse, and the field keeps its
// text), and Create.

import { warn } from './dialogs.mjs';
import { coreText, tr, trf } from './i18n.mjs';

const $ = (id) => document.getElementById(id);

// The sliders in the window's order, by the names the desktop gives them
// and the core's keys (the command line's option words); the rest (caption,
// range) comes from the core.
const kSliders = [
  { field: 'high-defense', slider: 'UpDefSlider', caption: 'lblUpDef' },
  { field: 'low-defense', slider: 'LowDefSlider', caption: 'lblLowDef' },
  { field: 'high-attack', slider: 'UpAtkSlider', caption: 'lblUpAtk' },
  { field: 'low-attack', slider: 'LowAtkSlider', caption: 'lblLowAtk' },
  { field: 'special-attack', slider: 'SpecAtkSlider', caption: 'lblSpecAtk' },
  { field: 'attacks', slider: 'AtksSlider', caption: 'lblAtks' },
  { field: 'block-chance', slider: 'BlksSlider', caption: 'lblBlks' },
];
const kTexts = [
  { id: 'CharName', field: 'name' },
  { id: 'cmbItem', field: 'itemText' },
  { id: 'txtMinHP', field: 'minHP' },
  { id: 'txtMaxHP', field: 'maxHP' },
  { id: 'txtRobotMoney', field: 'money' },
];

export class Settings {
  constructor(wizard) {
    this.wizard = wizard;
  }

  setUp(facts) {
    const list = $('ItemList');
    for (const item of facts.items)
      list.append(new Option(item));
    const { nameLength, hpDigits, moneyDigits } = facts.limits;
    $('CharName').maxLength = nameLength;
    $('txtMinHP').maxLength = hpDigits;
    $('txtMaxHP').maxLength = hpDigits;
    $('txtRobotMoney').maxLength = moneyDigits;
    const sliders = $('Sliders');
    for (const names of kSliders) {
      const row = facts.limits.sliders.find((s) => s.key === names.field);
      const line = document.createElement('div');
      line.className = 'slider';
      line.innerHTML = `<label id="${names.caption}" for="${names.slider}"></label>` +
        `<input id="${names.slider}" type="range" step="1">`;
      sliders.append(line);
      Object.assign($(names.slider), { min: row.minimum, max: row.maximum });
      $(names.slider).dataset.caption = coreText(row.caption);
    }
    this.bind();
  }

  bind() {
    // Each edit goes to the session whole; a refused edit puts the field's
    // last text back, as the desktop's fields refuse a character.
    for (const { id } of kTexts) {
      const input = $(id);
      input.addEventListener('input', async () => {
        const reply = await this.wizard.core.change('setSettings', this.values());
        if (reply.message)
          input.value = reply.state.settings[kTexts.find((t) => t.id === id).field];
        this.wizard.show(reply.state);
      });
    }
    for (const { slider } of kSliders) {
      $(slider).addEventListener('input', async () => {
        this.showSliderCaption(slider);
        this.wizard.show((await this.wizard.core.change('setSettings', this.values())).state);
      });
    }
    $('SettingsForm').addEventListener('submit', (e) => {
      e.preventDefault();
      this.create();
    });
    $('CancelBut').addEventListener('click', () => this.cancel());
  }

  // The settings as the fields hold them.
  values() {
    const values = {};
    for (const { id, field } of kTexts)
      values[field] = $(id).value;
    for (const { field, slider } of kSliders)
      values[field] = Number($(slider).value);
    return values;
  }

  showSliderCaption(slider) {
    const input = $(slider);
    const caption = kSliders.find((s) => s.slider === slider).caption;
    $(caption).textContent = `${trf('%1:', input.dataset.caption)} ${input.value}`;
  }

  // Shows the session's settings and the notes the core words for them.
  show(state) {
    const settings = state.settings;
    // The field being typed in keeps its text: an answer to an earlier
    // keystroke must not take back a later one (a refused edit puts the
    // text back itself).
    for (const { id, field } of kTexts) {
      if ($(id).value !== settings[field] && document.activeElement !== $(id))
        $(id).value = settings[field];
    }
    for (const { field, slider } of kSliders) {
      if (document.activeElement !== $(slider))
        $(slider).value = String(settings[field]);
      this.showSliderCaption(slider);
    }
    const notes = state.settingsNotes;
    const program = $('ProgramName');
    program.textContent = coreText(notes.program);
    program.classList.toggle('warning', !!notes.programWarning);
    $('MaxHPNote').textContent = coreText(notes.maxHP);
    $('MaxHPNote').hidden = !notes.maxHP;
    $('ItemNote').textContent = coreText(notes.item);
    $('ItemNote').hidden = !notes.item;
    $('Instruct').textContent = coreText(notes.instruction);
    $('EnemyFolder').textContent = this.folderText();
  }

  folderText() {
    const sprites = this.wizard.sprites;
    return sprites.folder ? trf('Enemies go to: %1', sprites.folder.name)
      : tr('Enemies go to: your downloads');
  }

  // Opens the form with the enemy's settings, or shows it again as it is.
  // The settings it opened with are kept, for Cancel.
  open() {
    const section = $('CharSettings');
    if (section.hidden)
      this.openedWith = { ...this.wizard.state.settings };
    section.hidden = false;
    this.show(this.wizard.state);
    section.scrollIntoView({ block: 'start', behavior: 'smooth' });
    $('CharName').focus();
  }

  // Cancel: the edits made since the form opened (or since the last
  // Create) go, as the desktop's settings window drops its working copy.
  async cancel() {
    const back = this.openedWith;
    this.close();
    if (back)
      this.wizard.show((await this.wizard.core.change('setSettings', back)).state);
  }

  close() {
    this.openedWith = null;
    $('CharSettings').hidden = true;
    this.wizard.sprites.close();
  }

  async create() {
    const reply = await this.wizard.core.request('create');
    this.wizard.show(reply.state);
    if (reply.refusal) {
      // Create's refusals offer OK and Cancel, as the desktop's do.
      await warn(coreText(reply.refusal.title), coreText(reply.refusal.text), true);
      return;
    }
    this.openedWith = { ...reply.state.settings };
    await this.wizard.sprites.showWritten(reply);
  }
}
