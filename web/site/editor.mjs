// The pose editor: the picture box (also the pen), its size and shape
// tools, the conversion controls, the calculator screen with the battle
// sketch, copying another pose in and saving the sprite as a picture.
// Every edit is a change in the worker's session; what it shows comes back.

import { showImage } from './draw.mjs';
import { coreText, tr, trf } from './i18n.mjs';
import { signal } from './signals.mjs';

// "shown at 4:1"
function scaleText({ up, down }) {
  return trf('shown at %1:%2', up, down);
}

const $ = (id) => document.getElementById(id);
const kScreenZoom = 2;
// The conversion box's index of Auto, the core's last mode.
const kAutoMode = 5;
const kNoPictureTip = 'No picture to convert: this sprite was opened, drawn here, or taken from a picture too large to keep.';
const kNoSpriteTip = 'No picture to convert: take a picture into this step first.';

export class Editor {
  constructor(wizard) {
    this.wizard = wizard;
    this.pose = 0;
    this.scale = { up: 1, down: 1 };
    this.stroke = null;
    this.playing = null;
  }

  get core() {
    return this.wizard.core;
  }

  setUp(facts) {
    const modes = $('ConvertMode');
    facts.convertModes.forEach((name, i) => modes.add(new Option(coreText(name), String(i))));
    const { minThreshold, maxThreshold, minScale, maxScale, maxPictureSide } = facts.limits;
    Object.assign($('ThresholdSlider'), { min: minThreshold, max: maxThreshold });
    Object.assign($('ScaleBox'), { min: minScale, max: maxScale });
    for (const id of ['SpriteWidth', 'SpriteHeight'])
      $(id).max = maxPictureSide;
    this.setUpConversion();
    this.setUpTools();
    this.setUpPen();
    this.setUpBattle();
    new ResizeObserver(() => this.drawSprite()).observe($('SpriteFrame'));
  }

  setUpConversion() {
    const change = (...args) => this.wizard.change(...args);
    $('ConvertMode').addEventListener('change', (e) => change('setMode', this.pose, Number(e.target.value)));
    const slider = $('ThresholdSlider');
    const scaleBox = $('ScaleBox');
    // While the slider moves (or a scale is typed) the sprite shows each
    // value; one step when the slider is let go (or a key sets it), not one
    // a pixel.
    slider.addEventListener('input', () => {
      $('ThresholdLbl').textContent = trf('Threshold: %1%', slider.value);
      this.preview(Number(slider.value), this.current?.scale);
    });
    slider.addEventListener('change', () => this.commit('setThreshold', Number(slider.value)));
    scaleBox.addEventListener('input', () => this.preview(this.current?.threshold, Number(scaleBox.value)));
    scaleBox.addEventListener('change', () => {
      const value = Number(scaleBox.value);
      const { minScale, maxScale } = this.wizard.facts.limits;
      if (scaleBox.value !== '' && Number.isInteger(value) && value >= minScale && value <= maxScale)
        this.commit('setScale', value);
      else if (this.current)
        this.show(this.pose, this.current);  // no scale to take: the pose as it is, not a preview left behind
    });
    const autoOptions = () => change('setAutoOptions', this.pose, $('KeepBackgroundBox').checked, $('OutlineBox').checked);
    $('KeepBackgroundBox').addEventListener('change', autoOptions);
    $('OutlineBox').addEventListener('change', autoOptions);
    $('FitBut').addEventListener('click', () => change('fit', this.pose));
    $('ApplyAllBut').addEventListener('click', () => change('useForAllPoses', this.pose));
  }

  setUpTools() {
    const change = (...args) => this.wizard.change(...args);
    const resize = () => {
      const width = Number($('SpriteWidth').value) || 0;
      const height = Number($('SpriteHeight').value) || 0;
      const pose = this.wizard.poseState(this.pose);
      // A blank sprite to draw on is square until the other side is set.
      const w = pose.width ? width : width || height;
      const h = pose.width ? height : height || width;
      if (!w || !h || (w === pose.width && h === pose.height))
        return this.showTools(pose);
      change('resize', this.pose, w, h);
    };
    $('SpriteWidth').addEventListener('change', resize);
    $('SpriteHeight').addEventListener('change', resize);
    $('TrimBut').addEventListener('click', () => change('trim', this.pose));
    $('FlipHBut').addEventListener('click', () => change('flipLeftRight', this.pose));
    $('FlipVBut').addEventListener('click', () => change('flipTopBottom', this.pose));
    $('InvertBut').addEventListener('click', () => change('invert', this.pose));
    $('CopyFrom').addEventListener('change', (e) => {
      const from = e.target.value;
      e.target.value = '';  // a command, not a choice that stays
      if (from !== '')
        change('copyPose', Number(from), this.pose);
    });
    $('SavePoseBut').addEventListener('click', () => this.savePicture());
  }

  // Left button draws, right button clears; a stroke is one undo step.
  // The arrow keys on the focused box move the sprite a pixel.
  setUpPen() {
    const box = $('Sprite');
    box.tabIndex = 0;
    box.addEventListener('contextmenu', (e) => e.preventDefault());
    box.addEventListener('pointerdown', async (e) => {
      const pose = this.wizard.poseState(this.pose);
      if (this.stroke || !pose.width || (e.button !== 0 && e.button !== 2))
        return;
      e.preventDefault();
      box.setPointerCapture(e.pointerId);
      const at = this.pixelAt(e);
      this.stroke = { pointer: e.pointerId, last: at, busy: Promise.resolve() };
      const reply = await this.wizard.change('penBegin', this.pose, at.x, at.y, e.button === 0);
      if (reply.message)
        this.stroke = null;
    });
    box.addEventListener('pointermove', (e) => {
      if (!this.stroke || e.pointerId !== this.stroke.pointer)
        return;
      const at = this.pixelAt(e);
      if (at.x === this.stroke.last.x && at.y === this.stroke.last.y)
        return;
      this.stroke.last = at;
      this.stroke.busy = this.stroke.busy.then(() => this.wizard.run('penLine', at));
    });
    const end = (e) => {
      if (!this.stroke || e.pointerId !== this.stroke.pointer)
        return;
      const { busy } = this.stroke;
      this.stroke = null;
      busy.then(() => this.wizard.run('penEnd'));
    };
    box.addEventListener('pointerup', end);
    box.addEventListener('pointercancel', end);
    box.addEventListener('keydown', (e) => {
      const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
      if (!moves[e.key] || e.ctrlKey || e.altKey || e.shiftKey || e.metaKey)
        return;
      e.preventDefault();
      this.wizard.change('shift', this.pose, ...moves[e.key]);
    });
  }

  // The sprite pixel under a pointer event.
  pixelAt(e) {
    const box = $('Sprite');
    const rect = box.getBoundingClientRect();
    const x = ((e.clientX - rect.left) / rect.width) * box.width;
    const y = ((e.clientY - rect.top) / rect.height) * box.height;
    const { up, down } = this.scale;
    return { x: Math.floor(x / up) * down, y: Math.floor(y / up) * down };
  }

  setUpBattle() {
    const play = $('PlayBut');
    play.addEventListener('click', () => (this.playing ? this.stopBattle() : this.playBattle()));
    $('SpeedSlider').addEventListener('input', () => {
      if (this.playing) {
        this.stopBattle();
        this.playBattle();
      }
    });
  }

  frameMs() {
    // The middle of the slider plays at the core's frame time.
    return (this.wizard.facts.battleFrameMs * 4) / Number($('SpeedSlider').value);
  }

  playBattle() {
    $('PlayBut').textContent = tr('Stop');
    let frame = 0;
    const frames = this.wizard.facts.battleFrames;
    const step = async () => {
      const { image } = await this.core.request('frame', { index: frame, zoom: kScreenZoom });
      if (!this.playing)
        return;
      showImage($('ScreenPreview'), image);
      frame = (frame + 1) % frames;
    };
    this.playing = setInterval(step, this.frameMs());
    step();
  }

  stopBattle() {
    clearInterval(this.playing);
    this.playing = null;
    $('PlayBut').textContent = tr('Play');
    this.showScreen();
  }

  showBusy(name) {
    $('SpriteNote').textContent = trf('Reading %1…', name);
  }

  // Shows pose 0..4 with its controls.
  show(pose, state) {
    this.pose = pose;
    this.current = state;
    $('SizeLbl').textContent = trf('Size: %1', state.bytes);
    $('DropHint').hidden = state.width > 0;
    this.drawSprite();
    this.showScreen();
    this.showConversion(state);
    this.showTools(state);
    this.showCopyChoices();
  }

  // Resolves once the sprite box and the screen show the latest state: a
  // frame is let pass first, in which the box may be resized (its note
  // wrapping to another line) and drawn again.
  async drawn() {
    const nextFrame = () => new Promise((done) => requestAnimationFrame(() => done()));
    for (;;) {
      const waiting = [this.spriteDrawing, this.screenDrawing];
      await nextFrame();
      await nextFrame();
      await Promise.all(waiting);
      if (waiting[0] === this.spriteDrawing && waiting[1] === this.screenDrawing)
        return;
    }
  }

  // The sprite and the thumbnails, drawn by the worker for the box's size
  // now; an answer overtaken by a newer request is dropped.
  drawSprite() {
    this.spriteDrawing = this.drawSpriteNow();
    return this.spriteDrawing;
  }

  async drawSpriteNow() {
    const state = this.current;
    if (!state)
      return;
    const frame = $('SpriteFrame');
    const asked = (this.asked = (this.asked ?? 0) + 1);
    const pose = this.pose;
    const views = await this.core.request('views', {
      pose, boxWidth: Math.max(1, frame.clientWidth - 8), boxHeight: Math.max(1, frame.clientHeight - 8),
    });
    if (asked !== this.asked)
      return;
    this.scale = views.scale;
    showImage($('Sprite'), views.sprite);
    performance.mark('palvorn-sprite-drawn');
    views.thumbs.forEach((image, i) => $(`StepThumb${i}`).querySelector('canvas').getContext('2d').putImageData(image, 0, 0));
    this.showNote(state);
    signal('drawn');
  }

  // The pose converted at threshold and scale, drawn in the sprite box with
  // its size and note; the document is not changed. The worker converts only
  // the newest value asked, and an answer overtaken by a newer view, preview
  // or change is dropped. The thumbnails and the screen follow the change.
  async preview(threshold, scale) {
    const state = this.current;
    const { minThreshold, maxThreshold, minScale, maxScale } = this.wizard.facts.limits;
    const within = (value, low, high) => Number.isInteger(value) && value >= low && value <= high;
    if (!state?.hasPicture || !within(threshold, minThreshold, maxThreshold) || !within(scale, minScale, maxScale))
      return;
    const frame = $('SpriteFrame');
    const asked = (this.asked = (this.asked ?? 0) + 1);
    const pose = this.pose;
    const reply = await this.core.request('preview', {
      pose, threshold, scale,
      boxWidth: Math.max(1, frame.clientWidth - 8), boxHeight: Math.max(1, frame.clientHeight - 8),
    });
    // How many previews the worker converted so far, for the tests and a curious console.
    this.previewsComputed = reply.computed ?? this.previewsComputed;
    if (reply.superseded || !reply.shown || asked !== this.asked)
      return;
    this.scale = reply.scale;
    this.previewed = reply.shown;
    showImage($('Sprite'), reply.sprite);
    performance.mark('palvorn-preview-drawn');
    $('SizeLbl').textContent = trf('Size: %1', reply.shown.bytes);
    this.showNote(reply.shown);
    signal('preview');
  }

  // The conversion's change, one step; a preview still on its way is dropped.
  commit(method, value) {
    this.asked = (this.asked ?? 0) + 1;
    return this.wizard.change(method, this.pose, value);
  }

  showNote(state) {
    const limit = this.wizard.facts.limits.sizeLimit;
    const note = $('SpriteNote');
    if (state.overLimit) {
      // A kept picture can be scaled down right beside the note, which is
      // quicker than taking another; a sprite without one cannot.
      const text = state.hasPicture
        ? 'Too large: this sprite packs into %1 bytes, over the limit of %2. Take a smaller picture, or use Fit or a smaller scale, to go on.'
        : 'Too large: this sprite packs into %1 bytes, over the limit of %2. Take a smaller picture to go on.';
      note.textContent = trf(text, state.bytes, limit) + (state.startNote ? ' ' + coreText(state.startNote) : '');
    } else {
      const lines = [];
      if (state.width)
        lines.push(trf('As it will be packed, %1.', coreText(scaleText(this.scale))));
      if (state.startNote)
        lines.push(coreText(state.startNote));
      if (state.note)
        lines.push(coreText(state.note));
      note.textContent = lines.join(' ');
    }
    note.classList.toggle('warning', !!state.overLimit);
  }

  showScreen() {
    this.screenDrawing = this.showScreenNow();
    return this.screenDrawing;
  }

  async showScreenNow() {
    if (this.playing)
      return;
    const pose = this.pose;
    const { image, note } = await this.core.request('screen', { pose, zoom: kScreenZoom });
    if (this.playing || pose !== this.pose)
      return;
    showImage($('ScreenPreview'), image);
    $('ScreenNote').textContent = coreText(note ?? '');
    signal('screen');
  }

  showConversion(state) {
    const hasPicture = !!state.hasPicture;
    const noPicture = hasPicture ? '' : tr(state.width ? kNoPictureTip : kNoSpriteTip);
    $('ConvertMode').value = String(state.mode ?? 0);
    $('ConvertMode').disabled = !hasPicture;
    $('ConvertMode').title = hasPicture ? tr('How the picture becomes the sprite') : noPicture;
    // Exact black (the first mode) sets fully opaque pure black only: no threshold.
    const thresholdCounts = hasPicture && state.mode !== 0;
    $('ThresholdSlider').value = String(state.threshold);
    $('ThresholdLbl').textContent = trf('Threshold: %1%', state.threshold);
    $('ThresholdSlider').disabled = !thresholdCounts;
    $('ThresholdLbl').classList.toggle('disabled', !thresholdCounts);
    // Auto (the last mode) finds the subject: its options open, and the
    // threshold is how much of the inside is dark.
    const isAuto = hasPicture && state.mode === kAutoMode;
    $('ThresholdSlider').title = !hasPicture ? noPicture : isAuto
      ? tr("How much of the subject's inside is drawn dark")
      : thresholdCounts ? tr('How dark a pixel must be to be set, in percent of full brightness')
        : tr('Exact black sets fully opaque pure black only: it has no threshold');
    for (const [id, on, tip, off] of [
      ['KeepBackgroundBox', state.keepBackground, 'Draw the whole picture; otherwise only the subject, framed, with the background clear',
        'Only Auto finds the subject and its background'],
      ['OutlineBox', state.outline ?? true, 'Set the pixels where the subject meets the background', 'Only Auto outlines the subject']]) {
      $(id).checked = !!on;
      $(id).disabled = !isAuto;
      $(id).parentElement.title = tr(isAuto ? tip : off);
    }
    $('ScaleBox').value = String(state.scale);
    $('ScaleBox').disabled = !hasPicture;
    $('ScaleBox').title = hasPicture ? tr("The picture's size before it is converted, in percent of its own") : noPicture;
    const fits = hasPicture ? state.fitScale : null;
    const { minScale, sizeLimit } = this.wizard.facts.limits;
    $('FitBut').disabled = !hasPicture || fits === state.scale;
    $('FitBut').title = !hasPicture ? noPicture
      : fits === null || fits === undefined ? trf("Even at %1 % this picture's sprite is over the limit of %2 bytes", minScale, sizeLimit)
        : fits === state.scale ? trf('The picture is at its fit already: %1 %', fits)
          : trf('The largest scale at which the sprite fits into %1 bytes: %2 %', sizeLimit, fits);
    const anyOther = this.wizard.state.poses.some((other, i) => i !== this.pose && other.hasPicture &&
      (other.mode !== state.mode || other.threshold !== state.threshold || other.scale !== state.scale ||
        other.keepBackground !== state.keepBackground || other.outline !== state.outline));
    $('ApplyAllBut').disabled = !hasPicture || !anyOther;
    $('ApplyAllBut').title = !hasPicture ? noPicture : anyOther
      ? tr('Give every pose that has a picture this conversion, threshold and scale')
      : tr('Every other pose with a picture has this conversion already, or none has a picture');
  }

  showTools(state) {
    const hasSprite = state.width > 0;
    for (const [id, value] of [['SpriteWidth', state.width], ['SpriteHeight', state.height]]) {
      $(id).min = hasSprite ? 1 : 0;
      $(id).value = hasSprite ? String(value) : '';
      $(id).placeholder = '-';
    }
    for (const id of ['TrimBut', 'FlipHBut', 'FlipVBut', 'InvertBut', 'SavePoseBut'])
      $(id).disabled = !hasSprite;
    if (state.trims === false)
      $('TrimBut').disabled = true;
    $('SavePoseBut').title = hasSprite ? tr('Save this sprite as a black and white PNG picture')
      : tr('No sprite in this step to save');
  }

  showCopyChoices() {
    const select = $('CopyFrom');
    select.length = 1;
    let any = false;
    this.wizard.state.poses.forEach((other, i) => {
      if (i === this.pose)
        return;
      const option = new Option(coreText(this.wizard.facts.poseWords[i]), String(i));
      option.disabled = !other.bytes;
      any ||= !!other.bytes;
      select.add(option);
    });
    select.value = '';
    select.disabled = !any;
  }

  // The sprite as a black and white PNG, downloaded as POSE.png.
  async savePicture() {
    const state = this.wizard.poseState(this.pose);
    if (!state.width)
      return;
    const { blob } = await this.core.request('picture', { what: 'pose', pose: this.pose });
    const name = this.wizard.facts.poseWords[this.pose].replaceAll(' ', '-') + '.png';
    this.wizard.sprites.download(name, blob);
  }
}
