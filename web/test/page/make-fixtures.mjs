// Makes data/gama-iccp.png: a PNG whose gAMA and iCCP chunks would change
// its colours if a decoder applied them (gamma 0.2, the LStar-RGB profile of
// Debian's icc-profiles-free), with pure black, near blacks, greys and
// half-transparent pixels. The page must take it as the desktop does, which
// applies neither. Also data/photo-40x40.jpg and data/drawing-40x40.jpg,
// JPEGs of a grey photo and of a black drawing written by ImageMagick, on
// which the browser's JPEG decoder is measured against the desktop's. The
// files are committed; run this again only to change them.
//   node web/test/page/make-fixtures.mjs

import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

import { greyPhoto, pngOf } from './fixtures.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const profile = readFileSync('/usr/share/color/icc/LStar-RGB.icc');

const shades = [[0, 0, 0, 255], [8, 8, 8, 255], [0, 0, 1, 255], [40, 40, 40, 255], [100, 100, 100, 255],
  [128, 128, 128, 255], [200, 200, 200, 255], [255, 255, 255, 255], [0, 0, 0, 128], [0, 0, 0, 254],
  [60, 10, 10, 255], [10, 60, 10, 255], [10, 10, 60, 255], [90, 90, 20, 200]];
const picture = pngOf(16, 12, (x, y) => shades[(x * 3 + y * 5 + ((x * y) % 7)) % shades.length]);

// The chunks go right after IHDR (8 + 25 bytes), before the pixels.
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(8 + data.length + 4);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  let c = 0xffffffff;
  for (const b of body) {
    c ^= b;
    for (let k = 0; k < 8; ++k)
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  out.writeUInt32BE((c ^ 0xffffffff) >>> 0, 8 + data.length);
  return out;
}
const gamma = Buffer.alloc(4);
gamma.writeUInt32BE(20000, 0);
const iccp = Buffer.concat([Buffer.from('LStar-RGB\0\0', 'latin1'), deflateSync(profile)]);
const made = Buffer.concat([picture.subarray(0, 33), chunk('gAMA', gamma), chunk('iCCP', iccp), picture.subarray(33)]);
writeFileSync(join(here, 'data/gama-iccp.png'), made);
console.log(`data/gama-iccp.png: ${made.length} bytes`);

const drawing = pngOf(40, 40, (x, y) => ((x - 20) ** 2 + (y - 20) ** 2 < 220 && (x + y) % 7 ? [0, 0, 0, 255] : [255, 255, 255, 255]));
for (const [name, png, quality] of [['photo-40x40', greyPhoto(40, 40), 85], ['drawing-40x40', drawing, 75]]) {
  const source = join(here, `data/${name}.png`);
  writeFileSync(source, png);
  execFileSync('convert', [source, '-quality', String(quality), join(here, `data/${name}.jpg`)]);
  rmSync(source);
  console.log(`data/${name}.jpg`);
}
