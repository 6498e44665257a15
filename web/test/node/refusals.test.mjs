// What the module refuses, said as the desktop says it, changing nothing:
// pictures over the bound, enemy files that are not the tool's, and Create's
// checks.

import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { makeSlime } from './slime.mjs';
import { loadCore, pngOf, root, runCli, tempFolder } from './support.mjs';

const core = await loadCore();
const golden = readFileSync(path.join(root, 'tests/core/data/Slime.asm'));

test('a picture over the bound: the command line\'s message, and nothing taken', async (t) => {
  const folder = tempFolder(t);
  for (const [width, height] of [[4097, 4096], [32768, 1]]) {
    const file = `big-${width}.png`;
    writeFileSync(path.join(folder, file), pngHeaderOnly(width, height));
    const native = runCli(['create', '--name', 'Big', '--min-hp', '1', '--max-hp', '2', '--item', 'none',
      '--folder', folder, file, file, file, file, file], folder);
    assert.equal(native.status, 1);

    const s = makeSlime(core);
    const before = s.state();
    const message = s.takePicture(0, width, height, new Uint8Array(0), file, 'png');
    assert.ok(message.length > 0);
    assert.ok(native.stderr.includes(message), `module: ${message}\ncommand line: ${native.stderr}`);
    assert.deepEqual(s.state(), before);
    s.delete();
  }
});

// A PNG's signature and header alone: the bound is judged from the header,
// before any pixel is read, on both sides.
function pngHeaderOnly(width, height) {
  const full = pngOf({ width: 1, height: 1, rgba: new Uint8Array(4) });
  const ihdrEnd = 8 + 8 + 13 + 4;
  const head = Buffer.from(full.subarray(0, ihdrEnd));
  head.writeUInt32BE(width, 16);
  head.writeUInt32BE(height, 20);
  head.writeUInt32BE(crc(head.subarray(12, 29)), 29);
  return Buffer.concat([head, full.subarray(ihdrEnd)]);
}

function crc(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

test('pixels that do not match their size are refused as cut short', () => {
  const s = new core.Session();
  assert.equal(s.takePicture(0, 4, 4, new Uint8Array(63), 'short.png', 'png'),
    'The file "short.png" is damaged or cut short.');
  assert.equal(s.state().poses[0].width, 0);
  s.delete();
});

test('a damaged enemy file: Open\'s message names the file and the line, and nothing changes', () => {
  const cases = [
    // [what, bytes, the line named]
    ['a number that is not one', Buffer.from(golden.toString('latin1').replace(' .db 20,5,', ' .db 20,X5,'), 'latin1'), 5],
    ['a row too many', Buffer.concat([golden.subarray(0, golden.lastIndexOf(' .end')), Buffer.from(' .db $00\r\n .end\r\nEND\r\n')]), null],
    ['not text at all', Buffer.from([0, 1, 2, 3]), 1],
    ['far larger than any enemy file', Buffer.alloc(3 << 20, 0x41), null],
  ];
  for (const [what, bytes, line] of cases) {
    const s = makeSlime(core);
    const before = s.state();
    const message = s.open(bytes, 'bad.asm');
    assert.match(message, /^The file "bad\.asm" /, what);
    if (line) assert.ok(message.includes(`Line ${line}: `), `${what}: ${message}`);
    assert.deepEqual(s.state(), before, `${what}: nothing changes`);
    s.delete();
  }
});

test('Create\'s refusals: the core\'s title, text and subject, and nothing written or kept', () => {
  const cases = [
    ['no item chosen', (s) => s.setSettings({ itemText: 'Select Item' }), 'field'],
    ['Max HP not above Min HP', (s) => s.setSettings({ maxHP: '20' }), 'hpOrder'],
    ['no name', (s) => s.setSettings({ name: '' }), 'name'],
    ['a name the calculator cannot use', (s) => s.setSettings({ name: '9Lives' }), 'name'],
    ['a sprite missing', (s) => s.startNew() ?? s.setSettings({ name: 'Slime', itemText: 'Potion', minHP: '1', maxHP: '9' }), 'sprite'],
    ['a sprite over 200 bytes', (s) => s.resize(2, 64, 26), 'sprite'],
  ];
  for (const [what, change, kind] of cases) {
    const s = makeSlime(core);
    assert.equal(change(s) || '', '', what);
    const created = s.create();
    assert.notEqual(created.refusal, null, what);
    assert.equal(created.refusal.subject.kind, kind, what);
    assert.ok(created.refusal.title && created.refusal.text, what);
    assert.equal(created.asm.length, 0, `${what}: nothing written`);
    assert.equal(s.state().fileName, '', `${what}: no file kept`);
    s.delete();
  }
});

test('settings the fields would not take are refused, changing nothing', () => {
  const s = makeSlime(core);
  const before = s.state().settings;
  for (const bad of [{ name: 'Sli/me' }, { name: 'TooLongName' }, { name: 'a:b' }, { minHP: '1000' },
    { money: '5x' }, { 'block-chance': 1 }, { attacks: 10 }]) {
    assert.notEqual(s.setSettings(bad), '', JSON.stringify(bad));
    assert.deepEqual(s.state().settings, before, JSON.stringify(bad));
  }
  s.delete();
});

test('saved work that is not whole is refused, whatever was lost, and nothing changes', () => {
  const s = makeSlime(core);
  const grey = new Uint8Array(30 * 20 * 4).map((_, i) => (i % 4 === 3 ? 255 : (i * 31) % 200));
  assert.equal(s.takePicture(2, 30, 20, grey, 'grey.png', 'png'), '');
  const saved = s.serialise();
  const target = makeSlime(core);
  const own = target.serialise();
  const before = target.state();
  const document = (state) => ({ poses: state.poses, settings: state.settings, fileName: state.fileName });
  const damaged = [
    ['another kind of file', Uint8Array.from([...'PALVWIP\x02'].map((c) => c.charCodeAt(0)).concat([...saved.subarray(8)]))],
    ['a byte past its end', Uint8Array.from([...saved, 0])],
    ...Array.from({ length: 40 }, (_, k) => {
      const cut = Math.floor((saved.length * k) / 40);
      return [`cut at ${cut} of ${saved.length}`, saved.slice(0, cut)];
    }),
    ...Array.from({ length: 40 }, (_, k) => {
      const at = 8 + Math.floor(((saved.length - 8) * k) / 40);
      const bytes = saved.slice();
      bytes[at] ^= 0xff;
      return [`byte ${at} flipped`, bytes];
    }),
  ];
  let refused = 0;
  for (const [what, bytes] of damaged) {
    const message = target.restore(bytes);
    if (message === '') {
      // A flipped byte may still make sense (a level, a pixel): then it restores whole.
      assert.match(what, /flipped/, what);
      assert.equal(target.restore(own), '');
      continue;
    }
    refused += 1;
    assert.match(message, /^The work kept from the last visit could not be restored: /, what);
    assert.deepEqual(document(target.state()), document(before), `${what}: nothing changes`);
  }
  assert.ok(refused > 42, `${refused} of ${damaged.length} refused`);
  s.delete();
  target.delete();
});
