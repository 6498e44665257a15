// The module's pixel rule on decoded pictures, against the desktop's. The
// page hands the module 8-bit RGBA from the browser's decoder; here
// ImageMagick's decoder stands in for the browser's.
//  - Every test picture the desktop's own tests hold against oracles
//    (tests/pictures/data/encodings: BMP, PNG, GIF): the module's Exact black
//    sprite and marks against the same oracles.
//  - The lossy folder (JPEG, WebP) and a PNG with an iCCP profile: the
//    command line's NAME.asm against the module's for the same picture in
//    all five poses; JPEG's differing pixels are counted and printed.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { loadCore, root, runCli, tempFolder } from './support.mjs';

const data = path.join(root, 'tests/pictures/data');
const core = await loadCore();

// 8-bit RGBA as a browser gives it: the first frame as shown, turned upright.
function decode(file, width, height) {
  const args = ['-quiet', `${file}[0]`, '-background', 'none', '-flatten', '-auto-orient', '-depth', '8', 'rgba:-'];
  const rgba = execFileSync('convert', args, { maxBuffer: 1 << 28 });
  assert.equal(rgba.length, width * height * 4, `${file}: ImageMagick gave another size`);
  return new Uint8Array(rgba);
}

function size(file) {
  const args = ['-quiet', `${file}[0]`, '-auto-orient', '-format', '%w %h', 'info:'];
  const [w, h] = execFileSync('convert', args, { encoding: 'utf8' }).split(' ').map(Number);
  return { width: w, height: h };
}

function pbm(file) {
  const bytes = readFileSync(file);
  const head = bytes.toString('latin1', 0, 40).match(/^P4\s+(\d+)\s+(\d+)\s/);
  return { width: Number(head[1]), height: Number(head[2]), raster: bytes.subarray(head[0].length) };
}

const differingPixels = (a, b) => {
  let n = 0;
  for (let i = 0; i < a.length; ++i) for (let v = a[i] ^ b[i]; v; v &= v - 1) ++n;
  return n;
};

test('every encoding the desktop reads: the Exact black sprite and marks of its oracles', () => {
  const folder = path.join(data, 'encodings');
  const pictures = readdirSync(folder).filter((f) => /\.(bmp|png|gif)$/.test(f)).sort();
  const differences = [];
  for (const name of pictures) {
    const base = path.join(folder, name.replace(/\.[a-z]+$/, ''));
    const sprite = pbm(`${base}.pbm`);
    const marks = pbm(`${base}.marks.pbm`);
    const rgba = decode(path.join(folder, name), sprite.width, sprite.height);
    const s = new core.Session();
    assert.equal(s.takePicture(0, sprite.width, sprite.height, rgba, name, 'png'), '', name);
    assert.equal(s.setMode(0, 0), '', name);
    assert.equal(s.setScale(0, 100), '', name);  // a picture that starts at Auto starts fitted
    const pose = s.pose(0);
    s.delete();
    assert.equal(pose.width, sprite.width, name);
    assert.equal(pose.height, sprite.height, name);
    const set = differingPixels(pose.packed, sprite.raster);
    const marked = differingPixels(pose.marked.length ? pose.marked : new Uint8Array(marks.raster.length), marks.raster);
    if (set || marked) differences.push(`${name}: ${set} set, ${marked} marked pixels differ`);
  }
  // One line a kind of picture (the name before its size), with its count.
  const byKind = new Map();
  for (const d of differences) {
    const kind = d.replace(/-\d+x\d+\..*$/, '');
    byKind.set(kind, [...(byKind.get(kind) ?? []), d.split(':')[0]]);
  }
  console.log(`${pictures.length} pictures against the desktop's oracles, ${differences.length} differ` +
    [...byKind].map(([kind, names]) => `\n  ${kind}: ${names.length} (${names.slice(0, 3).join(', ')}${names.length > 3 ? ', ...' : ''})`).join(''));
  // Where they may differ, and why:
  //  - 16-bit PNGs reach the page at 8 bits: a channel of 1/65535 is not
  //    black on the desktop, and is 0 once decoded to 8 bits, as a browser does;
  //  - ImageMagick's own BMP reader: it widens 4- and 5-bit channels without
  //    repeating their bits (alpha 15 of 15 becomes 240, not opaque), and
  //    reads two small RLE8 pictures otherwise than the desktop's decoder.
  //    Those are the stand-in decoder's, not the module's.
  const expected = /^(png-[a-z0-9]*16-|argb1555-|argb4444-|rle8-1x7\.|rle8-2x5\.)/;
  assert.deepEqual(differences.filter((d) => !expected.test(d)), []);
});

// A PNG with an iCCP chunk (a minimal profile) after its header: the rule
// ignores colour profiles, on the desktop and in the module alike.
function withProfile(png) {
  const profile = Buffer.alloc(132);
  profile.writeUInt32BE(0x02100000, 8);
  profile.writeUInt32BE(132, 0);
  profile.write('mntr', 12, 'latin1');
  profile.write('RGB XYZ ', 16, 'latin1');
  profile.write('acsp', 36, 'latin1');
  const body = Buffer.concat([Buffer.from('test\0\0', 'latin1'), zlib.deflateSync(profile)]);
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write('iCCP', 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  const ihdrEnd = 8 + 8 + 13 + 4;
  return Buffer.concat([png.subarray(0, ihdrEnd), head, body, crc, png.subarray(ihdrEnd)]);
}

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

test('JPEG, WebP and a PNG with a colour profile: the command line\'s NAME.asm, JPEG\'s difference measured', (t) => {
  const folder = tempFolder(t);
  writeFileSync(path.join(folder, 'profile.png'),
    withProfile(readFileSync(path.join(data, 'encodings/png-rgba8-13x4.png'))));
  const lossy = path.join(data, 'lossy');
  const cases = [
    ...readdirSync(lossy).filter((f) => f !== 'animated.webp').map((f) => path.join(lossy, f)),
    path.join(folder, 'profile.png'),
  ].sort();
  const report = [];
  for (const file of cases) {
    const name = path.basename(file);
    const native = runCli(['create', '--name', 'Pic', '--min-hp', '1', '--max-hp', '2', '--item', 'none', '--folder',
      folder, '--force', file, file, file, file, file], folder);
    assert.equal(native.status, 0, `${name}: ${native.stderr}`);
    const { width, height } = size(file);
    const rgba = decode(file, width, height);
    const s = new core.Session();
    const format = name.endsWith('.jpg') ? 'jpeg' : name.endsWith('.webp') ? 'webp' : 'png';
    for (let pose = 0; pose < 5; ++pose) assert.equal(s.takePicture(pose, width, height, rgba, name, format), '', name);
    assert.equal(s.setSettings({ name: 'Pic', minHP: '1', maxHP: '2', itemText: '(none)' }), '');
    const created = s.create();
    assert.equal(created.refusal, null, name);
    const desktop = readFileSync(path.join(folder, 'Pic.asm'));
    if (Buffer.from(created.asm).equals(desktop)) {
      report.push(`${name}: equal`);
    } else {
      // The normal sprite as "show" draws it, pixel by pixel.
      const rows = (asm) => core.describe(asm).text.split('\n\n')[1].split('\n').slice(1).join('');
      const mine = rows(created.asm);
      const theirs = rows(desktop);
      let n = 0;
      for (let i = 0; i < Math.max(mine.length, theirs.length); ++i) n += mine[i] !== theirs[i] ? 1 : 0;
      report.push(`${name}: ${n} of ${width * height} pixels differ`);
      assert.ok(name.endsWith('.jpg'), `${name}: only JPEG may differ from the desktop`);
    }
    s.delete();
  }
  console.log(`against the command line:\n  ${report.join('\n  ')}`);
});
