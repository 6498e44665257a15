// The pixels of a 16-bit PNG that are fully opaque pure black at 16 bits.
// The browser hands a picture over in 8 bits a channel, where a channel
// below 1/510 becomes 0 and an alpha above 65407/65535 becomes opaque, so
// such a near-black pixel would pass for pure black; the desktop reads all
// 16 bits. With this mask the page nudges those pixels off pure black, so
// that the one pixel rule sees what the desktop sees.

// Adam7: the passes' starting column and row and their steps.
const kPasses = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];
const kChannels = { 0: 1, 2: 3, 4: 2, 6: 4 };  // grey, RGB, grey + alpha, RGBA

// Whether bytes are a 16-bit PNG of a colour type this reads (not palette).
export function isSixteenBitPng(bytes) {
  return bytes.length > 26 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[24] === 16 && bytes[25] in kChannels;
}

// A Uint8Array of width × height, 1 where the pixel is opaque pure black;
// null when the file cannot be read so (the caller keeps the browser's
// pixels as they are).
export async function pureBlackMask(bytes) {
  try {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const width = view.getUint32(16);
    const height = view.getUint32(20);
    const channels = kChannels[bytes[25]];
    const interlaced = bytes[28] === 1;
    const data = [];
    let transparent = null;  // tRNS: the one 16-bit colour that is transparent
    for (let at = 8; at + 8 <= bytes.length;) {
      const length = view.getUint32(at);
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      const body = bytes.subarray(at + 8, at + 8 + length);
      if (type === 'IDAT')
        data.push(body);
      else if (type === 'tRNS')
        transparent = [...Array(body.length >> 1)].map((_, i) => (body[2 * i] << 8) | body[2 * i + 1]);
      else if (type === 'IEND')
        break;
      at += 12 + length;
    }
    const raw = new Uint8Array(await new Response(new Blob(data).stream()
      .pipeThrough(new DecompressionStream('deflate'))).arrayBuffer());
    const mask = new Uint8Array(width * height);
    const pixelBytes = channels * 2;
    let offset = 0;
    const passes = interlaced ? kPasses : [[0, 0, 1, 1]];
    for (const [x0, y0, dx, dy] of passes) {
      const columns = Math.ceil((width - x0) / dx);
      const rows = Math.ceil((height - y0) / dy);
      if (columns <= 0 || rows <= 0)
        continue;
      const stride = columns * pixelBytes;
      let previous = new Uint8Array(stride);
      for (let r = 0; r < rows; ++r) {
        const line = unfilter(raw[offset], raw.subarray(offset + 1, offset + 1 + stride), previous, pixelBytes);
        offset += 1 + stride;
        const hasAlpha = channels === 2 || channels === 4;
        const colours = hasAlpha ? channels - 1 : channels;
        for (let c = 0; c < columns; ++c) {
          const at = c * pixelBytes;
          let black = true;
          for (let k = 0; k < colours * 2 && black; ++k)
            black = line[at + k] === 0;
          // Pure black is see-through when tRNS names it (every sample 0).
          const seeThrough = transparent && !hasAlpha && transparent.every((v) => v === 0);
          const opaque = !hasAlpha || (line[at + pixelBytes - 2] === 255 && line[at + pixelBytes - 1] === 255);
          if (black && opaque && !seeThrough)
            mask[(y0 + r * dy) * width + x0 + c * dx] = 1;
        }
        previous = line;
      }
    }
    return mask;
  } catch {
    return null;
  }
}

function unfilter(filter, line, previous, bpp) {
  const out = new Uint8Array(line.length);
  for (let i = 0; i < line.length; ++i) {
    const a = i >= bpp ? out[i - bpp] : 0;
    const b = previous[i];
    const c = i >= bpp ? previous[i - bpp] : 0;
    let value = line[i];
    if (filter === 1)
      value += a;
    else if (filter === 2)
      value += b;
    else if (filter === 3)
      value += (a + b) >> 1;
    else if (filter === 4) {
      const p = a + b - c;
      const pa = Math.abs(p - a);
      const pb = Math.abs(p - b);
      const pc = Math.abs(p - c);
      value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    out[i] = value;
  }
  return out;
}

// Nudges the 8-bit pixels that look opaque pure black but are not so at
// 16 bits off it: their red to 1, a 1/255 change of their grey level.
export function keepNearBlack(rgba, mask) {
  for (let i = 0, o = 0; i < mask.length; ++i, o += 4) {
    if (!mask[i] && !rgba[o] && !rgba[o + 1] && !rgba[o + 2] && rgba[o + 3] === 255)
      rgba[o] = 1;
  }
}
