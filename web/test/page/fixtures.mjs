// Pictures the page tests take in, made here rather than kept as files: the
// five Slime pictures (tests/core/data/Slime.asm's sprites, white with black
// pixels) and the settings that make Slime.asm from them.

import { deflateSync } from 'node:zlib';

// The Slime poses: 'X' black, '.' white.
export const kSlimeRows = [
  ['..XXXX..', 'XXXXXXXX', 'X......X'],
  ['XXXX....', '....XXXX'],
  ['......XX', 'XX......'],
  ['XXXXXXXX', '........'],
  ['.X.X.X.X', 'X.X.X.X.'],
];

// The settings of tests/core/data/Slime.txt, by the page's field ids.
export const kSlimeFields = { CharName: 'Slime', cmbItem: 'Heal Leaf', txtMinHP: '20', txtMaxHP: '65', txtRobotMoney: '15' };
export const kSlimeSliders = {
  UpDefSlider: 5, LowDefSlider: 4, UpAtkSlider: 6, LowAtkSlider: 3, SpecAtkSlider: 7, AtksSlider: 5, BlksSlider: 3,
};

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes)
    c = kCrcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// An 8-bit RGBA PNG of width × height whose pixel (x, y) is rgba(x, y).
export function pngOf(width, height, rgba) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x)
      Buffer.from(rgba(x, y)).copy(raw, y * (width * 4 + 1) + 1 + x * 4);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// A PNG of rows: 'X' opaque black, anything else opaque white.
export function pngOfRows(rows) {
  return pngOf(rows[0].length, rows.length, (x, y) => (rows[y][x] === 'X' ? [0, 0, 0, 255] : [255, 255, 255, 255]));
}

// Only the start of a PNG that says it is width × height: refused by its
// size before anything is decoded.
export function pngHeaderOnly(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header)]);
}

// A photo-like grey picture: smooth shades with no pure black, so that it
// starts at Threshold, large enough to need Fit.
export function greyPhoto(width, height) {
  return pngOf(width, height, (x, y) => {
    const v = Math.round(127 + 100 * Math.sin(x / 37) * Math.cos(y / 23) + 20 * Math.sin((x + y) / 7));
    const g = Math.max(1, Math.min(254, v));
    return [g, g, g, 255];
  });
}

// A GIF89a of width × height with the palette white, black, white (index 2,
// transparent wherever a frame's transparent flag is set), whose frames are
// {left, top, rows, disposal, transparent}: rows of 'X' black, '.' white
// and ' ' index 2. disposal is the frame's own (0 none, 1 keep, 2 clear to
// the background, 3 restore what was before it).
export function gifOf(width, height, frames) {
  const u16 = (v) => [v & 0xff, v >> 8];
  const out = [...Buffer.from('GIF89a'), ...u16(width), ...u16(height), 0x81, 0, 0,
    255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0];
  for (const { left = 0, top = 0, rows, disposal = 1, transparent = false } of frames) {
    out.push(0x21, 0xf9, 4, (disposal << 2) | (transparent ? 1 : 0), 10, 0, 2, 0);
    out.push(0x2c, ...u16(left), ...u16(top), ...u16(rows[0].length), ...u16(rows.length), 0);
    const data = lzwOf(rows.join('').split('').map((c) => ({ X: 1, ' ': 2 }[c] ?? 0)));
    out.push(2);
    for (let i = 0; i < data.length; i += 255)
      out.push(Math.min(255, data.length - i), ...data.slice(i, i + 255));
    out.push(0);
  }
  out.push(0x3b);
  return Buffer.from(out);
}

// Two-bit pixels as 3-bit LZW codes, a clear code before every second pixel
// so that the code table never grows past three bits.
function lzwOf(pixels) {
  const codes = [];
  pixels.forEach((p, i) => {
    if (i % 2 === 0)
      codes.push(4);
    codes.push(p);
  });
  codes.push(5);
  const bytes = [];
  let bits = 0;
  let count = 0;
  for (const code of codes) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      bytes.push(bits & 0xff);
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0)
    bytes.push(bits & 0xff);
  return bytes;
}
