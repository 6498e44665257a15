// A GIF's frames as the screen shows each once it is drawn (the frames
// before it left, cleared or restored as each asks), decoded by the
// browser's ImageDecoder (WebCodecs).

// Yields the RGBA of each of the `count` frames of the GIF `bytes`, whose
// screen is width × height, one at a time so that only one frame's pixels
// are held here; yields nothing when the browser has no ImageDecoder, the
// GIF has another number of frames, or its frames cannot be decoded.
export async function* gifFrames(bytes, width, height, count) {
  if (typeof ImageDecoder === 'undefined')
    return;
  let decoder = null;
  try {
    decoder = new ImageDecoder({ data: bytes, type: 'image/gif', colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    // Every byte read, and the frames counted.
    await Promise.all([decoder.completed, decoder.tracks.ready]);
    if (decoder.tracks.selectedTrack?.frameCount !== count)
      return;
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d', { willReadFrequently: true, colorSpace: 'srgb' });
    for (let i = 0; i < count; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      const fits = image.displayWidth === width && image.displayHeight === height;
      if (fits) {
        context.clearRect(0, 0, width, height);
        context.drawImage(image, 0, 0);
      }
      image.close();
      if (!fits)
        return;
      yield new Uint8Array(context.getImageData(0, 0, width, height).data.buffer);
    }
  } catch {
    // Frames the browser cannot decode: none.
  } finally {
    decoder?.close();
  }
}
