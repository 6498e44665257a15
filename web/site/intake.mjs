// Where pictures come in: Browse, the clipboard (the button and Ctrl+V),
// and a drop anywhere on the page; an enemy source file dropped or chosen
// is opened instead. The bytes go to the worker, which decodes them.

import { tr } from './i18n.mjs';

const kPictureTypes = ['image/png', 'image/gif', 'image/bmp', 'image/x-bmp', 'image/jpeg', 'image/webp'];

function isEnemyFile(file) {
  return /\.asm$/i.test(file.name);
}

// Wires the intake: takeFile(file, what, named) takes a picture File or Blob
// into the current step, `what` naming the change and, when named, the file
// in a refusal (pasted bytes are just "the picture"); openFile(file) opens
// an enemy source file, warn(text) tells the user.
export function setUpIntake({ takeFile, openFile, warn }) {
  const browse = document.getElementById('BrowseFile');
  document.getElementById('Browse').addEventListener('click', () => browse.click());
  browse.addEventListener('change', () => {
    const [file] = browse.files;
    browse.value = '';
    if (file)
      takeFile(file, file.name, true);
  });

  const open = document.getElementById('OpenFile');
  open.addEventListener('change', () => {
    const [file] = open.files;
    open.value = '';
    if (file)
      openFile(file);
  });

  // The button asks the clipboard; where the browser refuses to say what it
  // holds, Ctrl+V (a paste event) still works.
  document.getElementById('ClipboardBut').addEventListener('click', async () => {
    try {
      const items = await navigator.clipboard.read();
      for (const item of items) {
        const type = item.types.find((t) => kPictureTypes.includes(t));
        if (type) {
          takeFile(await item.getType(type), tr('clipboard picture'), false);
          return;
        }
      }
      warn(tr('The clipboard holds no picture.'));
    } catch {
      warn(tr('The clipboard holds no picture.'));
    }
  });

  document.addEventListener('paste', (event) => {
    // Text pasted into a field stays the field's.
    if (event.target.closest?.('input[type="text"], input[type="number"], textarea'))
      return;
    const taken = fromTransfer(event.clipboardData);
    event.preventDefault();
    if (taken && isEnemyFile(taken))
      openFile(taken);
    else if (taken)
      takeFile(taken, tr('clipboard picture'), false);
    else
      warn(tr('The clipboard holds no picture.'));
  });

  // Drops anywhere: the drop zone shows while a drag is over the page.
  const zone = document.getElementById('DropZone');
  let depth = 0;
  document.addEventListener('dragenter', (event) => {
    if (!carriesFiles(event.dataTransfer))
      return;
    event.preventDefault();
    depth += 1;
    zone.classList.add('shown');
  });
  document.addEventListener('dragover', (event) => {
    if (carriesFiles(event.dataTransfer)) {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    }
  });
  document.addEventListener('dragleave', () => {
    depth = Math.max(0, depth - 1);
    if (depth === 0)
      zone.classList.remove('shown');
  });
  document.addEventListener('drop', (event) => {
    depth = 0;
    zone.classList.remove('shown');
    if (!carriesFiles(event.dataTransfer))
      return;
    event.preventDefault();
    const taken = fromTransfer(event.dataTransfer);
    if (taken && isEnemyFile(taken))
      openFile(taken);
    else if (taken)
      taken.name ? takeFile(taken, taken.name, true) : takeFile(taken, tr('dropped picture'), false);
  });
}

function carriesFiles(transfer) {
  return !!transfer && [...transfer.types].some((t) => t === 'Files' || kPictureTypes.includes(t));
}

// The first file a paste or a drop carries, or null.
function fromTransfer(transfer) {
  if (!transfer)
    return null;
  for (const file of transfer.files ?? [])
    return file;
  for (const item of transfer.items ?? []) {
    const file = item.kind === 'file' ? item.getAsFile() : null;
    if (file)
      return file;
  }
  return null;
}
