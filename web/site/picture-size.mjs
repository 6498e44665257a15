// The format and size a picture file's header declares, read before anything
// is decoded, so that a picture too large is refused before the browser
// allocates its pixels. Only the header is read; whether the rest is sound
// is the decoder's to find.

// A picture's format, width and height; null when the bytes begin as no
// picture the page takes (BMP, PNG, GIF, JPEG, WebP). width/height are 0
// when the header is cut short before it says them.
export function pictureSize(bytes) {
  const b = bytes;
  const at = (i) => (i < b.length ? b[i] : 0);
  const u16le = (i) => at(i) | (at(i + 1) << 8);
  const u16be = (i) => (at(i) << 8) | at(i + 1);
  const u24le = (i) => at(i) | (at(i + 1) << 8) | (at(i + 2) << 16);
  const u32be = (i) => ((at(i) << 24) >>> 0) + ((at(i + 1) << 16) | (at(i + 2) << 8) | at(i + 3));
  const i32le = (i) => at(i) | (at(i + 1) << 8) | (at(i + 2) << 16) | (at(i + 3) << 24);
  const starts = (...sig) => sig.every((v, i) => at(i) === v) && b.length >= sig.length;

  if (starts(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a))
    return { format: 'png', width: u32be(16), height: u32be(20) };
  if (starts(0x47, 0x49, 0x46, 0x38))
    return { format: 'gif', width: u16le(6), height: u16le(8) };
  if (starts(0x42, 0x4d)) {
    const header = i32le(14);
    // The old OS/2 header keeps 16-bit sizes; the others 32-bit, a negative
    // height meaning top-down rows.
    if (header === 12)
      return { format: 'bmp', width: u16le(18), height: u16le(20) };
    return { format: 'bmp', width: Math.abs(i32le(18)), height: Math.abs(i32le(22)) };
  }
  if (starts(0xff, 0xd8, 0xff))
    return { format: 'jpeg', ...jpegSize(b, u16be) };
  if (starts(0x52, 0x49, 0x46, 0x46) && at(8) === 0x57 && at(9) === 0x45 && at(10) === 0x42 && at(11) === 0x50) {
    const chunk = String.fromCharCode(at(12), at(13), at(14), at(15));
    if (chunk === 'VP8X')
      return { format: 'webp', width: u24le(24) + 1, height: u24le(27) + 1 };
    if (chunk === 'VP8L') {
      const bits = at(21) | (at(22) << 8) | (at(23) << 16) | (at(24) << 24);
      return { format: 'webp', width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
    }
    if (chunk === 'VP8 ')
      return { format: 'webp', width: u16le(26) & 0x3fff, height: u16le(28) & 0x3fff };
    return { format: 'webp', width: 0, height: 0 };
  }
  return null;
}

// A JPEG's size from its first frame header (SOF0..SOF15 but DHT, JPG, DAC).
function jpegSize(b, u16be) {
  let i = 2;
  while (i + 9 < b.length) {
    if (b[i] !== 0xff) {
      i += 1;
      continue;
    }
    const marker = b[i + 1];
    if (marker === 0xff) {
      i += 1;
      continue;
    }
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
      return { width: u16be(i + 7), height: u16be(i + 5) };
    if (marker === 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker === 0x01) {
      i += 2;
      continue;
    }
    i += 2 + u16be(i + 2);
  }
  return { width: 0, height: 0 };
}
