// Showing what the core drew (the sprite, the thumbnails, the copies and
// the calculator screen, as the desktop draws them) in the page.

// Shows an image (or nothing) in a canvas, sized to it.
export function showImage(canvas, image) {
  canvas.width = image ? image.width : 0;
  canvas.height = image ? image.height : 0;
  if (image)
    canvas.getContext('2d').putImageData(image, 0, 0);
}
