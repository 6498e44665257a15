// The "Sprites" panel: what Create wrote and how its build went. The files
// go to the folder the user picked (where the browser lets a page write
// one) or to the browser's downloads; links stay to fetch them again.
// "Export..." gives the poses out as one sheet, the battle animation or the
// calculator screen.

import { warn } from './dialogs.mjs';
import { SendControl } from './send-dialog.mjs';

import { coreText, tr, trf } from './i18n.mjs';

const $ = (id) => document.getElementById(id);

export class SpritesPanel {
  constructor(wizard) {
    this.wizard = wizard;
    this.folder = null;   // a FileSystemDirectoryHandle the user picked
    this.links = [];
    this.written = null;
    this.sender = new SendControl();
    $('OkBut').addEventListener('click', () => this.finishEnemy());
    $('ExportBut').addEventListener('click', () => this.exportWritten());
    if ('showDirectoryPicker' in globalThis) {
      const choose = $('ChooseFolderBut');
      choose.hidden = false;
      choose.addEventListener('click', () => this.chooseFolder());
    }
  }

  async chooseFolder() {
    try {
      this.folder = await showDirectoryPicker({ id: 'palvorn-enemies', mode: 'readwrite' });
    } catch {
      return;  // cancelled
    }
    $('EnemyFolder').textContent = trf('Enemies go to: %1', this.folder.name);
  }

  // Shows what Create wrote ({fileName, asm, programName, program,
  // buildError, state}) and hands out the files.
  async showWritten(made) {
    this.written = made;
    const poses = made.state.poses;
    const words = this.wizard.facts.poseWords;
    const { images } = await this.wizard.core.request('copies');
    poses.forEach((pose, i) => {
      $(`CopySprite${i + 1}`).getContext('2d').putImageData(images[i], 0, 0);
      $(`CopyCaption${i + 1}`).textContent = `${coreText(words[i])} (${coreText(pose.bytesText)})`;
    });
    $('PicMatrix').hidden = false;
    this.sender.clear();
    const base = made.fileName.replace(/\.asm$/i, '');
    const programFile = `${base}.8XP`;
    $('BuildStatus').textContent = trf('Building %1.8XP…', base);
    const files = [{ name: made.fileName, bytes: made.asm, type: 'text/plain' }];
    if (made.program)
      files.push({ name: programFile, bytes: made.program, type: 'application/octet-stream' });
    // Whole sentences, not "in FOLDER" pieced in, so that each translates.
    const folder = await this.handOut(files);
    $('SourcePath').textContent = folder ? trf('Wrote %1 in %2', made.fileName, folder)
      : trf('Wrote %1 to your downloads', made.fileName);
    $('BuildStatus').textContent = !made.program ? trf('Build failed:\n%1', coreText(made.buildError))
      : folder ? trf('Built %1 (%2 bytes) in %3', programFile, made.program.length, folder)
        : trf('Built %1 (%2 bytes) to your downloads', programFile, made.program.length);
    if (made.program)
      this.sender.programMade(programFile, made.program, $('BuildStatus').textContent);
    $('OkBut').focus();
  }

  // Writes the files into the picked folder, or downloads them; returns
  // where they went, for the status lines.
  async handOut(files) {
    for (const link of this.links)
      URL.revokeObjectURL(link);
    this.links = [];
    const list = $('FileLinks');
    list.replaceChildren();
    for (const file of files) {
      const url = URL.createObjectURL(new Blob([file.bytes], { type: file.type }));
      this.links.push(url);
      const a = document.createElement('a');
      a.href = url;
      a.download = file.name;
      a.textContent = file.name;
      a.id = /\.asm$/i.test(file.name) ? 'AsmLink' : 'ProgramLink';
      list.append(a);
    }
    if (this.folder) {
      try {
        for (const file of files) {
          const handle = await this.folder.getFileHandle(file.name, { create: true });
          const writable = await handle.createWritable();
          await writable.write(file.bytes);
          await writable.close();
        }
        return this.folder.name;
      } catch (error) {
        warn(tr('Create'), trf('The files could not be written to the folder %1: %2. They are downloaded instead.',
          this.folder.name, error.message));
      }
    }
    for (const a of list.querySelectorAll('a'))
      a.click();
    return '';
  }

  // Hands out a file by download.
  download(name, blob) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async exportWritten() {
    const kind = $('ExportKind').value;
    const name = this.wizard.state.settings.name || 'enemy';
    // The battle and the screen are refused outside 1..4 with the desktop's
    // message, so the scale goes as typed.
    const typed = Math.trunc(Number($('ExportScale').value) || 0);
    const { blob, error } = await this.wizard.core.request('picture', { what: kind, zoom: typed });
    if (error) {
      warn(tr('Export'), coreText(error));
      return;
    }
    const file = { sheet: `${name}.png`, battle: `${name}.gif`, screen: `${name}-screen.png` }[kind];
    this.download(file, blob);
  }

  // "Ok": this enemy is done; a new one starts (undoably).
  async finishEnemy() {
    this.close();
    $('CharSettings').hidden = true;
    await this.wizard.startNew();
  }

  close() {
    this.sender.clear();
    $('PicMatrix').hidden = true;
  }
}
