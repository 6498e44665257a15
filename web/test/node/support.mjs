// What the node tests share: the built module, the native command line to
// compare with, and pictures made in memory.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const site = process.env.PALVORN_WEB_SITE ?? path.join(root, 'build-web/site');
// The native program folder: the command line, asm.sh and palvorn-8xp.
export const nativeBin = process.env.PALVORN_NATIVE_BIN ?? path.join(root, 'build/bin');
export const cli = path.join(nativeBin, 'palvorn-enemy-creator');

const { loadCore: startCore } = await import(path.join(site, 'loadCore.mjs'));
const { buildProgram } = await import(path.join(site, 'buildChain.mjs'));
const pasmoWasm = readFileSync(path.join(site, 'pasmo.wasm'));

// A fresh module instance, as a page load makes one.
export async function loadCore() {
  return startCore({ wasmBinary: readFileSync(path.join(site, 'core.wasm')) });
}

export function makeProgram(core, asm, name) {
  return buildProgram(core, asm, name, { wasmBinary: pasmoWasm });
}

export function tempFolder(t) {
  const folder = mkdtempSync(path.join(tmpdir(), 'palvorn-web-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// Runs the command line; its status, standard output and error.
export function runCli(args, cwd) {
  const run = spawnSync(cli, args, { cwd, encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// The Linux build chain on folder/NAME.asm: the native asm.sh, as Create starts it.
export function linuxBuild(folder, name) {
  execFileSync('/bin/sh', [path.join(nativeBin, 'asm.sh'), name], { cwd: folder });
  return readFileSync(path.join(folder, `${name}.8XP`));
}

// RGBA pixels from rows of text: 'X' opaque black, 'g' opaque dark grey (no
// pure black, so a picture of it starts at Threshold), ' ' transparent,
// anything else opaque white.
export function rgbaFromRows(rows) {
  const width = rows[0].length;
  const rgba = new Uint8Array(width * rows.length * 4).fill(255);
  rows.forEach((row, y) => {
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * 4;
      if (row[x] === ' ')
        rgba[at + 3] = 0;
      const level = { g: 60, X: 0 }[row[x]];
      if (level !== undefined)
        rgba.fill(level, at, at + 3);
    }
  });
  return { width, height: rows.length, rgba };
}

// The same as the arguments a picture is taken with: [width, height, rgba].
export function pictureOfRows(rows) {
  const { width, height, rgba } = rgbaFromRows(rows);
  return [width, height, rgba];
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An 8-bit RGBA PNG of the pixels.
export function pngOf({ width, height, rgba }) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y)
    raw.set(rgba.subarray(y * width * 4, (y + 1) * width * 4), y * (width * 4 + 1) + 1);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

export function writePng(file, picture) {
  writeFileSync(file, pngOf(picture));
}

// A small seeded generator, so a failing run can be repeated.
export function random(seed) {
  let s = seed >>> 0 || 1;
  const next = () => {
    s ^= s << 13;
    s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5;
    s >>>= 0;
    return s / 4294967296;
  };
  return {
    next,
    int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}
