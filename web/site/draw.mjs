// Drawing what the core gives, pixel for pixel, at whole zooms: the sprite
// as it will be packed (set black, clear white, dark-but-clear marks in
// orange) and the thumbnails. The calculator screen comes drawn from the
// core (session.screen), as the desktop draws it.


export const kColours = {
  set: [0, 0, 0],
  clear: [255, 255, 255],
  marked: [255, 96, 0],      // looked dark in the picture, packed clear
  box: [212, 212, 212],
};
// From this enlargement on, the editing box shows a faint grid.
export const kGridZoom = 8;

// Whether pixel (x, y) is set in packed rows of ceil(width / 8) bytes,
// leftmost pixel in the high bit.
export function packedPixel(packed, width, x, y) {
  const stride = (width + 7) >> 3;
  return (packed[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// How a width × height picture is shown in a box: `up` screen pixels a
// pixel (the largest whole enlargement that fits, at least 1), or one shown
// pixel per `down` × `down` block (the smallest whole divisor that fits).
export function scaleFor(width, height, boxWidth, boxHeight) {
  if (!width || !height || boxWidth < 1 || boxHeight < 1)
    return { up: 1, down: 1 };
  const up = Math.floor(Math.min(boxWidth / width, boxHeight / height));
  if (up >= 1)
    return { up, down: 1 };
  return { up: 1, down: Math.max(Math.ceil(width / boxWidth), Math.ceil(height / boxHeight)) };
}

function gridColour(c) {
  return c.map((v) => v + Math.trunc((128 - v) / 6));
}

// The image of a sprite {width, height, packed, marked} at scale
// (scaleFor): set pixels black, clear white, marked ones orange (without
// marks when `marks` is false); with grid, a faint line at the top and left
// of each pixel from kGridZoom on. When shrinking, a shown pixel takes the
// darkest of its block: set, then marked, then clear. Null for an empty
// sprite. Works in a worker.
export function renderSprite(sprite, scale, grid = false, marks = true) {
  const { width, height, packed } = sprite;
  const marked = marks && sprite.marked && sprite.marked.length ? sprite.marked : null;
  if (!width || !height)
    return null;
  const { up, down } = scale;
  const outWidth = down > 1 ? Math.ceil(width / down) : width * up;
  const outHeight = down > 1 ? Math.ceil(height / down) : height * up;
  const image = new ImageData(outWidth, outHeight);
  const data = image.data;
  const stride = (width + 7) >> 3;
  const colourAt = (x, y) => {
    if (down === 1)
      return packedPixel(packed, width, x, y) ? kColours.set
        : marked && packedPixel(marked, width, x, y) ? kColours.marked : kColours.clear;
    let best = kColours.clear;
    const x0 = x * down;
    const x1 = Math.min(width, x0 + down);
    for (let sy = y * down; sy < Math.min(height, (y + 1) * down); ++sy) {
      const row = sy * stride;
      for (let sx = x0; sx < x1; ++sx) {
        const bit = 0x80 >> (sx & 7);
        if (packed[row + (sx >> 3)] & bit)
          return kColours.set;
        if (marked && marked[row + (sx >> 3)] & bit)
          best = kColours.marked;
      }
    }
    return best;
  };
  const lines = grid && up >= kGridZoom;
  const shownWidth = down > 1 ? outWidth : width;
  const shownHeight = down > 1 ? outHeight : height;
  for (let y = 0; y < shownHeight; ++y) {
    for (let x = 0; x < shownWidth; ++x) {
      const colour = colourAt(x, y);
      const faint = lines ? gridColour(colour) : colour;
      for (let dy = 0; dy < up; ++dy) {
        let o = ((y * up + dy) * outWidth + x * up) * 4;
        for (let dx = 0; dx < up; ++dx, o += 4) {
          const c = lines && (dy === 0 || dx === 0) ? faint : colour;
          data[o] = c[0];
          data[o + 1] = c[1];
          data[o + 2] = c[2];
          data[o + 3] = 255;
        }
      }
    }
  }
  return image;
}

// A boxWidth × boxHeight image in the box colour with the sprite at
// `scale` centred in it (left/top take the odd pixel).
export function renderInBox(sprite, scale, boxWidth, boxHeight, marks = true) {
  const box = new ImageData(boxWidth, boxHeight);
  for (let o = 0; o < box.data.length; o += 4)
    box.data.set([...kColours.box, 255], o);
  const picture = renderSprite(sprite, scale, false, marks);
  if (!picture)
    return box;
  const left = (boxWidth - picture.width) >> 1;
  const top = (boxHeight - picture.height) >> 1;
  for (let y = 0; y < Math.min(picture.height, boxHeight); ++y) {
    const from = y * picture.width * 4;
    const width = Math.min(picture.width, boxWidth);
    box.data.set(picture.data.subarray(from, from + width * 4), ((top + y) * boxWidth + left) * 4);
  }
  return box;
}

// Shows an image (or nothing) in a canvas, sized to it.
export function showImage(canvas, image) {
  canvas.width = image ? image.width : 0;
  canvas.height = image ? image.height : 0;
  if (image)
    canvas.getContext('2d').putImageData(image, 0, 0);
}
