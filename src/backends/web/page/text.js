// Text: the bundled fonts loaded from the resource folder, each text laid out by the
// 2D canvas in the first font of its family that has all its characters, and made a
// texture.

const text = { faces: new Map(), families: new Map(), scratch: null, ctx: null };

// A family is its font files in order; a text is drawn in the first one that has a
// glyph for every character of it (line breaks and other controls aside), else in
// the last one, as on the desktop.
fw.registerFontFamily = function (family, files) {
  const faces = [];
  for (const f of files) {
    const face = text.faces.get(f);
    if (face) faces.push(face);
  }
  if (faces.length) text.families.set(family, faces);
};

function covers(face, str) {
  const r = face.ranges;
  if (!r) return true;
  for (const ch of str) {
    const c = ch.codePointAt(0);
    if (c < 0x20 || c === 0x7f) continue;
    let lo = 0, hi = r.length - 1, found = false;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (c < r[mid][0]) hi = mid - 1;
      else if (c > r[mid][1]) lo = mid + 1;
      else { found = true; break; }
    }
    if (!found) return false;
  }
  return true;
}

function faceFor(faces, str) {
  for (const face of faces) if (covers(face, str)) return face;
  return faces[faces.length - 1];
}

function lineBreaks(ctx, str, wrap) {
  const lines = [];
  for (const para of str.split('\n')) {
    if (wrap <= 0 || ctx.measureText(para).width <= wrap) { lines.push(para); continue; }
    let line = '';
    for (const word of para.split(' ')) {
      const next = line ? line + ' ' + word : word;
      if (!line || ctx.measureText(next).width <= wrap) {
        line = next;
        continue;
      }
      lines.push(line);
      line = word;
    }
    // A word wider than the wrap width on its own is broken between characters.
    while (line && ctx.measureText(line).width > wrap && line.length > 1) {
      let n = line.length - 1;
      while (n > 1 && ctx.measureText(line.slice(0, n)).width > wrap) n--;
      lines.push(line.slice(0, n));
      line = line.slice(n);
    }
    lines.push(line);
  }
  return lines;
}

// Renders white text on transparent into a new texture; [id, width, height], or null.
fw.renderText = function (str, family, px, wrap, align, outline) {
  const entry = { tex: null, w: 1, h: 1, text: [str, family, px, wrap, align, outline] };
  if (!uploadText(entry)) return null;
  const id = gfx.nextId++;
  gfx.textures.set(id, entry);
  return [id, entry.w, entry.h];
};

// The text's pixels, laid out and drawn by the 2D canvas; null for an unknown family.
function layoutText(str, family, px, wrap, align, outline) {
  const faces = text.families.get(family);
  if (!faces || !str) return null;
  const css = '"' + faceFor(faces, str).name + '"';
  if (!text.scratch) {
    text.scratch = document.createElement('canvas');
    // Read back after every text: kept in memory rather than on the GPU.
    text.ctx = text.scratch.getContext('2d', { willReadFrequently: true });
  }
  const ctx = text.ctx;
  const font = Math.max(1, Math.round(px)) + 'px ' + css;  // whole pixels, as on the desktop
  ctx.font = font;
  // The font's own line height; browsers without font metrics get the usual 0.8/0.2 split.
  const m = ctx.measureText('Mg'), size = Math.max(1, Math.round(px));
  const ascent = Math.ceil(m.fontBoundingBoxAscent || 0.8 * size);
  const lineHeight = ascent + Math.ceil(m.fontBoundingBoxDescent || 0.2 * size);
  const lines = lineBreaks(ctx, str, wrap);
  let width = 1;
  const widths = lines.map(function (l) { const w = Math.ceil(ctx.measureText(l).width); width = Math.max(width, w); return w; });
  const pad = Math.max(0, outline);
  const w = width + 2 * pad, h = lineHeight * lines.length + 2 * pad;
  if (text.scratch.width < w || text.scratch.height < h) {
    text.scratch.width = Math.max(text.scratch.width, w);
    text.scratch.height = Math.max(text.scratch.height, h);
  }
  ctx.clearRect(0, 0, w, h);
  ctx.font = font;
  ctx.textBaseline = 'alphabetic';
  ctx.fillStyle = '#fff';
  ctx.strokeStyle = '#fff';
  ctx.lineJoin = 'round';
  ctx.lineWidth = 2 * pad;
  lines.forEach(function (l, i) {
    const x = pad + (align === 1 ? (width - widths[i]) / 2 : align === 2 ? width - widths[i] : 0);
    const y = pad + i * lineHeight + ascent;
    if (pad > 0) ctx.strokeText(l, x, y);
    else ctx.fillText(l, x, y);
  });
  return ctx.getImageData(0, 0, w, h);
}

function uploadText(entry) {
  const pixels = layoutText.apply(null, entry.text);
  if (!pixels) return false;
  upload(entry, pixels, true);
  return true;
}

function loadFonts(then) {
  const dir = '/res/fonts';
  let files = [], coverage = {};
  try { files = FS.readdir(dir).filter(function (f) { return /\.(ttf|otf|ttc)$/i.test(f); }); } catch (e) { /* none */ }
  try { coverage = JSON.parse(FS.readFile(dir + '/coverage.json', { encoding: 'utf8' })); } catch (e) { /* all cover */ }
  let left = files.length;
  if (!left) { then(); return; }
  files.forEach(function (f, i) {
    const path = dir + '/' + f;
    const face = { name: 'frothwell-font-' + i, ranges: coverage[f] || null };
    new FontFace(face.name, FS.readFile(path)).load()
      .then(function (loaded) { document.fonts.add(loaded); text.faces.set(path, face); })
      .catch(function (e) { console.warn('font ' + path + ' could not be loaded: ' + e); })
      .then(function () { if (--left === 0) then(); });
  });
}
