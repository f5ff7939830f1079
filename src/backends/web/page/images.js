// Images: an image file's bytes decoded by the browser into a texture.

// Starts decoding an image file's bytes; the texture is drawn once it is ready.
fw.decodeImage = function (bytes, path) {
  const id = gfx.nextId++;
  const entry = { tex: null, w: 1, h: 1, blob: new Blob([bytes]), path: path };
  gfx.textures.set(id, entry);
  decode(entry);
  return id;
};

function decode(entry) {
  createImageBitmap(entry.blob, { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' })
    .then(function (bitmap) {
      if (!entry.freed) upload(entry, bitmap, false);  // decoded premultiplied already
      bitmap.close();
    })
    .catch(function (e) { console.warn('image ' + entry.path + ' could not be decoded: ' + e); });
}
