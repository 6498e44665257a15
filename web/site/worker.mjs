// The worker that hosts the core, so that the page never waits on it:
// pictures are decoded here (the browser's decoders, drawn on an
// OffscreenCanvas), the core converts, edits, checks and writes, and the
// work in progress is kept in IndexedDB after every change.
//
// Protocol: the page posts {id, op, ...}; the worker answers {id, ok: true,
// ...} or {id, ok: false, error} (an internal fault, not a user's message).
// Answers that change the enemy carry `message` ("" when done, else what the
// user is told, nothing changed) and the whole `state` to show.

import { gifFrames } from './gif-frames.mjs';
import { pictureSize } from './picture-size.mjs';
import { isSixteenBitPng, keepNearBlack, pureBlackMask } from './png16.mjs';
import { loadWork, saveWork } from './store.mjs';

let core = null;
let session = null;
let restoredMessage = '';

// The operations of the session the page may call by name; each changes the
// enemy and returns "" or the user's message.
const kChanges = new Set([
  'setMode', 'setAutoOptions', 'setThreshold', 'setScale', 'fit', 'useForAllPoses',
  'penBegin', 'resize', 'trim', 'flipLeftRight', 'flipTopBottom', 'invert', 'shift', 'copyPose',
  'setSettings',
]);

// Started before anything else: the core's code compiles as it streams in
// (or whole, where the host serves it under another type), while its script
// and the kept work load beside it.
const coreCode = fetch(new URL('core.wasm', import.meta.url)).then((response) =>
  WebAssembly.compileStreaming(response.clone())
    .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes))));
const keptWork = loadWork().catch(() => undefined);
const ready = (async () => {
  const { default: createCore } = await import('./core.js');
  core = await createCore({
    instantiateWasm(imports, receive) {
      coreCode.then((code) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)));
      return {};
    },
  });
  session = new core.Session();
  try {
    const kept = await keptWork;
    if (kept && kept.length)
      restoredMessage = session.restore(kept);
  } catch (error) {
    restoredMessage = String(error?.message ?? error);
  }
})();

// The build chain (and pasmo) load once the wizard is usable, not before
// it, and well before a first Create would wait for them.
const kBuildChainDelay = 1000;  // ms after the core is ready
ready.then(() => setTimeout(() => import('./buildChain.mjs').then((chain) => chain.prepareBuildChain())
  .catch(() => {}), kBuildChainDelay)).catch(() => {});

// Saving runs one at a time, the last state winning, once changes have
// paused for a while: writing the work out costs the core time on a large
// picture, and edits in a row write once. The page asks for it at once
// when it is hidden or closed.
const kSavePause = 1500;  // ms
let saveTimer = 0;
let saving = Promise.resolve();
function keep(soon = true) {
  clearTimeout(saveTimer);
  const write = () => {
    saving = saving.then(() => saveWork(session.serialise())).catch(() => {});
    return saving;
  };
  if (!soon)
    return write();
  saveTimer = setTimeout(write, kSavePause);
  return saving;
}

// The session's state as last read: read once a change, since reading it
// costs the core time on a large picture.
let current = null;
function state() {
  current = session.state();
  return current;
}

// Images for the page, drawn here by the core as the desktop draws them, so
// that a large sprite never holds up the page: the current pose scaled into
// its box, and the five thumbnails.
const kThumb = { width: 48, height: 36 };
const kCopy = { width: 96, height: 72 };
const buffers = (images) => images.filter(Boolean).map((image) => image.data.buffer);
// The core's {width, height, rgba} as ImageData on the same bytes; null stays null.
const imageData = (drawn) => drawn && new ImageData(new Uint8ClampedArray(drawn.rgba.buffer), drawn.width, drawn.height);

function views({ pose, boxWidth, boxHeight }) {
  const poses = (current ?? state()).poses;
  const shown = poses[pose];
  const scale = core.scaleFor(shown.width, shown.height, boxWidth, boxHeight);
  const sprite = imageData(core.spriteImage(shown, scale, true, true));
  const thumbs = poses.map((p) => imageData(core.boxImage(p, kThumb.width, kThumb.height,
    core.scaleFor(p.width, p.height, kThumb.width, kThumb.height), true)));
  return { answer: { scale, sprite, thumbs }, transfer: buffers([sprite, ...thumbs]) };
}

// The five poses as written, all at the one scale at which the widest and
// the tallest fit the box, so that a larger pose never looks smaller.
function copies() {
  const poses = (current ?? state()).poses;
  const scale = core.scaleFor(Math.max(...poses.map((p) => p.width)), Math.max(...poses.map((p) => p.height)),
    kCopy.width, kCopy.height);
  const images = poses.map((p) => imageData(core.boxImage(p, kCopy.width, kCopy.height, scale, false)));
  return { answer: { images }, transfer: buffers(images) };
}

// A PNG of the pose's sprite, the sheet of the five, or the calculator
// screen at zoom, or the battle loop as the desktop's GIF: {blob} or {error}.
async function picture({ what, pose, zoom }) {
  if (what === 'battle') {
    const { bytes, error } = session.battleAnimation(zoom);
    return error ? { error } : { blob: new Blob([bytes], { type: 'image/gif' }) };
  }
  const canvas = new OffscreenCanvas(1, 1);
  if (what === 'screen') {
    const refusal = core.exportScaleRefusal(zoom);
    if (refusal)
      return { error: refusal };
    const { image } = screenOf({ pose: 0, zoom }).answer;
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext('2d').putImageData(image, 0, 0);
  } else {
    const sprite = what === 'sheet' ? session.sheet() : (current ?? state()).poses[pose];
    if (sprite.error)
      return { error: sprite.error };
    const image = imageData(core.spriteImage(sprite, { up: 1, down: 1 }, false, false));
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext('2d').putImageData(image, 0, 0);
  }
  return { blob: await canvas.convertToBlob({ type: 'image/png' }) };
}

// The calculator screen at zoom as the wizard shows pose `pose` still, or
// frame `index` of the battle sketch, drawn by the core as the desktop draws
// it; the still screen with the core's note of what the screen cuts off.
function screenOf({ pose, zoom }) {
  const drawn = session.screen(pose, zoom);
  const image = imageData(drawn);
  return { answer: { image, note: drawn.note }, transfer: [image.data.buffer] };
}
function frameOf({ index, zoom }) {
  const image = imageData(session.battleScreen(index, zoom));
  return { answer: { image }, transfer: [image.data.buffer] };
}

// Previews while the threshold slider moves or a scale is typed: the newest
// asked is the only one waiting, converted once the worker is free; one
// overtaken before its turn, or by a change, is answered {superseded}.
// Nothing of the session changes, and nothing is kept.
let previewAsked = null;
let previewWaiting = false;
let previewsComputed = 0;

function dropPreview() {
  if (previewAsked)
    self.postMessage({ id: previewAsked.id, ok: true, superseded: true });
  previewAsked = null;
}

function askPreview(data) {
  dropPreview();
  previewAsked = data;
  if (previewWaiting)
    return;
  previewWaiting = true;
  queue = queue.then(async () => {
    // The messages that came while the worker was busy are read first, so
    // that the value converted is the newest one asked.
    await new Promise((resolve) => setTimeout(resolve, 0));
    previewWaiting = false;
    const asked = previewAsked;
    previewAsked = null;
    if (asked)
      answer(asked.id, () => preview(asked));
  });
}

// The pose as it would be at the asked threshold and scale, drawn for its
// box as views draws it: {shown: null} for a pose with no kept picture.
function preview({ pose, threshold, scale, boxWidth, boxHeight }) {
  const shown = session.preview(pose, threshold, scale);
  if (!shown)
    return { shown: null, computed: previewsComputed };
  ++previewsComputed;
  const boxScale = core.scaleFor(shown.width, shown.height, boxWidth, boxHeight);
  const sprite = imageData(core.spriteImage(shown, boxScale, true, true));
  return { answer: { shown, scale: boxScale, sprite, computed: previewsComputed }, transfer: buffers([sprite]) };
}

function changed(message) {
  if (message === '' || message === undefined)
    keep();
  return { message: message ?? '', state: state() };
}

function facts() {
  return {
    limits: core.limits(),
    convertModes: core.convertModes(),
    items: core.items(),
    poseWords: core.poseWords(),
    battleFrames: session.battleFrames,
    battleFrameMs: core.battleFrameMs,
  };
}

// The user's message for a file the browser cannot take as a picture, in
// the desktop's words, in English as the core's are: the page translates
// them all alike (coreText).
function pictureRefusal(kind, name) {
  const subject = name ? `The file "${name}"` : 'The picture';
  const formats = ' Pictures can be BMP, PNG, GIF, JPEG or WebP files.';
  if (!name && kind !== 'damaged')
    return 'There is no picture to take.';
  if (kind === 'empty')
    return subject + ' is empty, not a picture.' + formats;
  if (kind === 'not')
    return subject + ' is not a picture.' + formats;
  return subject + ' is damaged or cut short.';
}

// The core's refusal of a width x height picture by its bound, or "" when
// it is within it. Asked with no pixels, the core refuses a picture within
// its bound as cut short, and one beyond it with its own message; neither
// changes anything.
function boundRefusal(pose, width, height, name, format) {
  const none = new Uint8Array(0);
  const refusal = session.takePicture(pose, width, height, none, name, format);
  return refusal === session.takePicture(pose, 1, 1, none, name, format) ? '' : refusal;
}

// Decodes a picture file's bytes into RGBA as the browser sees it: no colour
// conversion, alpha not premultiplied, the orientation the file gives; the
// size its header declares is checked against the core's bound first, so
// that nothing is allocated for a picture too large.
// Returns {width, height, rgba, format} or {refusal}.
async function decode(pose, bytes, name, type) {
  if (bytes.length === 0)
    return { refusal: pictureRefusal('empty', name) };
  const header = pictureSize(bytes);
  if (!header)
    return { refusal: pictureRefusal('not', name) };
  if (header.width > 0 && header.height > 0) {
    const refusal = boundRefusal(pose, header.width, header.height, name, header.format);
    if (refusal)
      return { refusal };
  }
  let bitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes], { type: type || `image/${header.format}` }), {
      colorSpaceConversion: 'none', premultiplyAlpha: 'none', imageOrientation: 'from-image',
    });
  } catch {
    return { refusal: pictureRefusal('damaged', name) };
  }
  const { width, height } = bitmap;
  const refusal = boundRefusal(pose, width, height, name, header.format);
  if (refusal) {
    bitmap.close();
    return { refusal };
  }
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true, colorSpace: 'srgb' });
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const rgba = new Uint8Array(context.getImageData(0, 0, width, height).data.buffer);
  if (isSixteenBitPng(bytes)) {
    const mask = await pureBlackMask(bytes);
    if (mask && mask.length === width * height)
      keepNearBlack(rgba, mask);
  }
  return { width, height, rgba, format: header.format };
}

// Hands the core a GIF's frames beside its first frame, held already, when
// it has exactly five. The five together are bounded as one picture is,
// checked on the size the header gave before any is decoded. Where the
// browser cannot decode the frames, the first frame alone stays held.
async function holdGifFrames(bytes, width, height) {
  const count = core.poseWords().length;
  if (width * height * count > core.limits().maxPicturePixels)
    return;
  let index = 0;
  for await (const rgba of gifFrames(bytes, width, height, count)) {
    if (session.holdFrame(index++, width, height, rgba))
      return;
  }
}

// Takes a picture into pose; `what` names the change, and the file in a
// refusal when `named`. A pose sheet, or a GIF of five frames, is held
// instead, answering {sheet: N}: the page asks, and takeHeld({ticket: N,
// asSheet}) takes it in. Any take after it lets the held one go.
let heldTicket = 0;
let tickets = 0;
async function take({ pose, bytes, what, named, type }) {
  heldTicket = 0;
  const data = new Uint8Array(bytes);
  const picture = await decode(pose ?? 0, data, named ? what : '', type);
  if (picture.refusal)
    return { message: picture.refusal, state: state() };
  const held = session.holdPicture(pose, picture.width, picture.height, picture.rgba, what, picture.format);
  if (!held && picture.format === 'gif')
    await holdGifFrames(data, picture.width, picture.height);
  if (held || !session.heldIsSheet())
    return changed(held || session.takeHeld(false));
  heldTicket = ++tickets;
  return { message: '', sheet: heldTicket, state: current ?? state() };
}

function takeHeld({ ticket, asSheet }) {
  if (ticket !== heldTicket)
    return { message: '', state: current ?? state() };
  heldTicket = 0;
  return changed(session.takeHeld(asSheet));
}

async function create() {
  const made = session.create();
  if (made.refusal)
    return { refusal: made.refusal, state: state() };
  keep();
  const { buildProgram } = await import('./buildChain.mjs');
  const program = await buildProgram(core, made.asm, session.state().settings.name);
  return {
    state: state(),
    fileName: made.fileName,
    asm: made.asm,
    programName: made.programName,
    program: program.bytes ?? null,
    buildError: program.error ?? '',
  };
}

const kOps = {
  async start() {
    return { facts: facts(), state: state(), restoredMessage };
  },
  async do({ method, args }) {
    if (!kChanges.has(method))
      throw new Error(`no such operation: ${method}`);
    return changed(session[method](...args));
  },
  async penLine({ x, y }) {
    session.penLine(x, y);
    return { state: state() };
  },
  async penEnd() {
    session.penEnd();
    return changed('');
  },
  async undo() {
    return changed(session.undo() ? '' : undefined);
  },
  async redo() {
    return changed(session.redo() ? '' : undefined);
  },
  async startNew() {
    session.startNew();
    return changed('');
  },
  async finishCheck() {
    return { refusal: session.finishCheck() };
  },
  take,
  takeHeld,
  create,
  async open({ bytes, name }) {
    return changed(session.open(new Uint8Array(bytes), name));
  },
  frame: frameOf,
  screen: screenOf,
  views,
  copies,
  picture,
  async echo({ pixels }) {
    return { pixels };
  },
  async sheet() {
    return { sheet: session.sheet() };
  },
  async flush() {
    await keep(false);
    return {};
  },
};

// One request at a time, in the order sent: a pen stroke's points, a
// picture being decoded and the edits after it reach the session in order.
// Previews are the exception: see askPreview.
let loadError = null;
let queue = ready.catch((error) => {
  loadError = error;
});

// Answers request id with what reply() gives, or its fault.
async function answer(id, reply) {
  try {
    if (loadError)
      throw loadError;
    const made = await reply();
    // An answer with buffers to hand over says so: {answer, transfer}.
    if (made.transfer)
      self.postMessage({ id, ok: true, ...made.answer }, made.transfer);
    else
      self.postMessage({ id, ok: true, ...made });
  } catch (error) {
    self.postMessage({ id, ok: false, error: String(error?.stack ?? error) });
  }
}

// What changes the session overtakes a preview still waiting: the preview
// would show what is no longer so.
const kOvertakes = new Set(['do', 'penLine', 'penEnd', 'undo', 'redo', 'startNew', 'take', 'open']);

self.onmessage = ({ data }) => {
  const { id, op } = data;
  if (op === 'preview')
    return askPreview(data);
  if (kOvertakes.has(op))
    dropPreview();
  queue = queue.then(() => answer(id, () => {
    const handler = kOps[op];
    if (!handler)
      throw new Error(`no such operation: ${op}`);
    return handler(data);
  }));
};
