// The browser side of the web backend, run before the game's module starts. It owns the
// page's canvas (drawn with WebGL), turns pointer, key, visibility and size events into
// the engine's events, plays sound through Web Audio, keeps the documents folder in
// IndexedDB and sends HTTP requests with fetch. The C++ side (src/backends/web) calls in
// through Module.fw; events go back through the functions the module exports.
Module['fw'] = (function () {
  'use strict';
  const fw = {};
  let DOCUMENTS = '/documents';  // the folder kept in the browser's storage (fw.begin)

  // A string handed to C++: UTF-8 in memory from malloc, which the caller frees.
  fw.toC = function (str) {
    const n = lengthBytesUTF8(str) + 1;
    const p = Module._malloc(n);
    stringToUTF8(str, p, n);
    return p;
  };

  // ---------------------------------------------------------------- drawing (WebGL)
  const gfx = {
    canvas: null, gl: null, program: null, buffer: null, white: null,
    textures: new Map(), nextId: 1,
    verts: new Float32Array(8 * 6 * 512), count: 0, bound: null,
    width: 1, height: 1, uSize: null,
  };

  function compile(gl, type, source) {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
    return s;
  }

  function initGl(canvas) {
    const gl = canvas.getContext('webgl', {
      alpha: false, antialias: false, depth: false, stencil: false,
      premultipliedAlpha: true, preserveDrawingBuffer: false,
    });
    if (!gl) return false;
    gfx.gl = gl;
    setupGl(gl);
    // A lost context (the GPU reset, a phone's tab long in the background) comes back
    // empty: the program and every texture are made again, images from their files'
    // bytes, texts from what they said.
    canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); });
    canvas.addEventListener('webglcontextrestored', function () {
      setupGl(gl);
      gfx.textures.forEach(function (entry) {
        entry.tex = null;
        if (entry.blob) decode(entry);
        else if (entry.text) uploadText(entry);
      });
    });
    return true;
  }

  function setupGl(gl) {
    const vs = compile(gl, gl.VERTEX_SHADER,
      'attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 size;' +
      'varying vec2 vt; varying vec4 vc;' +
      'void main() { vt = t; vc = c; vec2 q = p / size * 2.0 - 1.0; gl_Position = vec4(q.x, -q.y, 0.0, 1.0); }');
    const fs = compile(gl, gl.FRAGMENT_SHADER,
      'precision mediump float; uniform sampler2D img; varying vec2 vt; varying vec4 vc;' +
      'void main() { gl_FragColor = texture2D(img, vt) * vc; }');
    const prog = gl.createProgram();
    gl.attachShader(prog, vs);
    gl.attachShader(prog, fs);
    gl.bindAttribLocation(prog, 0, 'p');
    gl.bindAttribLocation(prog, 1, 't');
    gl.bindAttribLocation(prog, 2, 'c');
    gl.linkProgram(prog);
    if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(prog));
    gl.useProgram(prog);
    gfx.uSize = gl.getUniformLocation(prog, 'size');
    gfx.buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, gfx.buffer);
    gl.bufferData(gl.ARRAY_BUFFER, gfx.verts.byteLength, gl.DYNAMIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 32, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 32, 8);
    gl.vertexAttribPointer(2, 4, gl.FLOAT, false, 32, 16);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);  // textures and colours are premultiplied
    gfx.white = makeTexture(gl);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
    gfx.program = prog;
    gfx.count = 0;
  }

  function makeTexture(gl) {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gfx.bound = null;
    return t;
  }

  function flush() {
    const gl = gfx.gl;
    if (!gfx.count) return;
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, gfx.verts.subarray(0, gfx.count * 8));
    gl.drawArrays(gl.TRIANGLES, 0, gfx.count);
    gfx.count = 0;
  }

  function bind(tex) {
    if (gfx.bound === tex) return;
    flush();
    gfx.gl.bindTexture(gfx.gl.TEXTURE_2D, tex);
    gfx.bound = tex;
  }

  // Appends the quad (x0..y3 in pixels, corners TL TR BR BL) with texture corners u0 v0
  // (top-left) and u1 v1 (bottom-right), multiplied by the premultiplied colour.
  function quad(x0, y0, x1, y1, x2, y2, x3, y3, u0, v0, u1, v1, r, g, b, a) {
    if (gfx.count + 6 > gfx.verts.length / 8) flush();
    const v = gfx.verts;
    let i = gfx.count * 8;
    const pr = r * a, pg = g * a, pb = b * a;
    const put = (x, y, u, w) => {
      v[i] = x; v[i + 1] = y; v[i + 2] = u; v[i + 3] = w;
      v[i + 4] = pr; v[i + 5] = pg; v[i + 6] = pb; v[i + 7] = a;
      i += 8;
    };
    put(x0, y0, u0, v0); put(x1, y1, u1, v0); put(x2, y2, u1, v1);
    put(x0, y0, u0, v0); put(x2, y2, u1, v1); put(x3, y3, u0, v1);
    gfx.count += 6;
  }

  fw.gfxReady = function () { return gfx.gl !== null; };
  fw.pixelWidth = function () { return gfx.canvas ? gfx.canvas.width : 1; };
  fw.pixelHeight = function () { return gfx.canvas ? gfx.canvas.height : 1; };

  fw.beginFrame = function (r, g, b, a) {
    const gl = gfx.gl;
    gfx.width = gfx.canvas.width;
    gfx.height = gfx.canvas.height;
    gl.viewport(0, 0, gfx.width, gfx.height);
    gl.uniform2f(gfx.uSize, gfx.width, gfx.height);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(r * a, g * a, b * a, a);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gfx.count = 0;
  };

  fw.frames = 0;  // frames drawn, for the page's figures
  fw.endFrame = function () {
    flush();
    fw.frames++;
  };

  fw.setClip = function (on, x, y, w, h) {
    flush();
    const gl = gfx.gl;
    if (!on) {
      gl.disable(gl.SCISSOR_TEST);
      return;
    }
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(x, gfx.height - y - h, Math.max(0, w), Math.max(0, h));
  };

  fw.drawTexture = function (id, sx, sy, sw, sh, x0, y0, x1, y1, x2, y2, x3, y3, r, g, b, a) {
    const t = gfx.textures.get(id);
    if (!t || !t.tex) return;  // an image still being decoded draws nothing yet
    if (!gfx.pictured) {
      // The first image on the screen, for the page's timeline (and start-up figures).
      gfx.pictured = true;
      performance.mark('frothwell-first-picture');
    }
    bind(t.tex);
    quad(x0, y0, x1, y1, x2, y2, x3, y3, sx / t.w, sy / t.h, (sx + sw) / t.w, (sy + sh) / t.h, r, g, b, a);
  };

  fw.fillQuad = function (x0, y0, x1, y1, x2, y2, x3, y3, r, g, b, a) {
    bind(gfx.white);
    quad(x0, y0, x1, y1, x2, y2, x3, y3, 0, 0, 1, 1, r, g, b, a);
  };

  fw.freeTexture = function (id) {
    const t = gfx.textures.get(id);
    if (!t) return;
    t.freed = true;
    if (t.tex) {
      if (gfx.bound === t.tex) { flush(); gfx.bound = null; }
      gfx.gl.deleteTexture(t.tex);
    }
    gfx.textures.delete(id);
  };

  // Starts decoding an image file's bytes; the texture is drawn once it is ready.
  fw.decodeImage = function (bytes, path) {
    const id = gfx.nextId++;
    const entry = { tex: null, w: 1, h: 1, blob: new Blob([bytes]), path: path };
    gfx.textures.set(id, entry);
    decode(entry);
    return id;
  };

  // A new texture of the entry from a bitmap or pixels; `premultiply` for straight alpha.
  function upload(entry, source, premultiply) {
    const gl = gfx.gl;
    flush();
    entry.tex = makeTexture(gl);
    entry.w = source.width;
    entry.h = source.height;
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, premultiply);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gfx.bound = null;
  }

  function decode(entry) {
    createImageBitmap(entry.blob, { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' })
      .then(function (bitmap) {
        if (!entry.freed) upload(entry, bitmap, false);  // decoded premultiplied already
        bitmap.close();
      })
      .catch(function (e) { console.warn('image ' + entry.path + ' could not be decoded: ' + e); });
  }

  // ---------------------------------------------------------------- text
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

  // ---------------------------------------------------------------- sound (Web Audio)
  const audio = { ctx: null, master: null, sounds: [null], channels: [], started: false };

  function audioContext() {
    if (audio.ctx) return audio.ctx;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return null;
    audio.ctx = new AC();
    audio.master = audio.ctx.createGain();
    audio.master.connect(audio.ctx.destination);
    audio.ctx.onstatechange = function () { if (audio.ctx.state === 'running') startAllChannels(); };
    return audio.ctx;
  }

  // A browser lets sound out only after the user's first touch or key; until then every
  // channel keeps its time silently, and what is still playing starts sounding then.
  function unlockAudio() {
    const ctx = audioContext();
    if (ctx && ctx.state !== 'running') ctx.resume().catch(function () {});
  }

  fw.loadSound = function (bytes, path) {
    const ctx = audioContext();
    const id = audio.sounds.length;
    const sound = { buffer: null, ms: -1, failed: false };
    audio.sounds.push(sound);
    if (!ctx) { sound.failed = true; return id; }
    ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(function (buffer) {
        sound.buffer = buffer;
        sound.ms = buffer.duration * 1000;
        for (let c = 1; c < audio.channels.length; c++) {
          if (audio.channels[c] && audio.channels[c].sound === sound) startChannel(c);
        }
      })
      .catch(function (e) {
        sound.failed = true;
        console.warn('sound ' + path + ' could not be decoded: ' + e);
      });
    return id;
  };

  function channel(c) {
    let ch = audio.channels[c];
    if (!ch) {
      ch = audio.channels[c] = { sound: null, loops: 0, start: 0, pausedAt: -1, volume: 1, node: null, gain: null };
    }
    return ch;
  }

  function elapsed(ch) { return (ch.pausedAt >= 0 ? ch.pausedAt : performance.now()) - ch.start; }

  function silence(ch) {
    if (!ch.node) return;
    try { ch.node.stop(); } catch (e) { /* already over */ }
    ch.node.disconnect();
    ch.node = null;
  }

  // Starts the channel's source where its time says, when it can sound at all.
  function startChannel(c) {
    const ch = audio.channels[c];
    const ctx = audio.ctx;
    if (!ch || !ch.sound || !ch.sound.buffer || ch.pausedAt >= 0 || ch.node || !ctx || ctx.state !== 'running') return;
    const ms = ch.sound.ms, done = elapsed(ch);
    if (ch.loops >= 0 && done >= ms * (ch.loops + 1)) return;
    if (!ch.gain) {
      ch.gain = ctx.createGain();
      ch.gain.connect(audio.master);
    }
    ch.gain.gain.value = ch.volume;
    const node = ctx.createBufferSource();
    node.buffer = ch.sound.buffer;
    node.loop = ch.loops !== 0;
    node.connect(ch.gain);
    node.start(0, ms > 0 ? (done % ms) / 1000 : 0);
    if (ch.loops > 0) node.stop(ctx.currentTime + (ms * (ch.loops + 1) - done) / 1000);
    ch.node = node;
  }

  function startAllChannels() {
    for (let c = 1; c < audio.channels.length; c++) startChannel(c);
  }

  fw.play = function (c, id, loops) {
    const sound = audio.sounds[id];
    if (!sound) return false;
    const ch = channel(c);
    silence(ch);
    ch.sound = sound;
    ch.loops = loops;
    ch.start = performance.now();
    ch.pausedAt = -1;
    startChannel(c);
    return true;
  };

  fw.pause = function (c) {
    const ch = channel(c);
    if (!ch.sound || ch.pausedAt >= 0) return;
    ch.pausedAt = performance.now();
    silence(ch);
  };

  fw.resume = function (c) {
    const ch = channel(c);
    if (!ch.sound || ch.pausedAt < 0) return;
    ch.start += performance.now() - ch.pausedAt;
    ch.pausedAt = -1;
    startChannel(c);
  };

  fw.stop = function (c) {
    const ch = channel(c);
    silence(ch);
    ch.sound = null;
  };

  fw.setVolume = function (c, v) {
    const ch = channel(c);
    ch.volume = v;
    if (ch.gain) ch.gain.gain.value = v;
  };

  // A sound whose length is not known yet (still being decoded) counts as going on.
  fw.busy = function (c) {
    const ch = audio.channels[c];
    if (!ch || !ch.sound || ch.sound.failed) return false;
    if (ch.loops < 0 || ch.sound.ms < 0) return true;
    const over = elapsed(ch) >= ch.sound.ms * (ch.loops + 1);
    if (over) silence(ch);
    return !over;
  };

  fw.audioRunning = function () { return !!audio.ctx && audio.ctx.state === 'running'; };

  // ---------------------------------------------------------------- HTTP (fetch)
  // A POST with no body and no header of ours. A page served over HTTPS may not reach a
  // plain-HTTP address at all; a collector on another origin that does not allow ours
  // answers opaquely, which counts as an answer with an empty body.
  fw.post = function (client, id, url, timeoutMs, maxBytes) {
    const done = function (isError, status, body, reason, cut) {
      const n = body ? body.length : 0;
      const ptr = n ? Module._malloc(n) : 0;
      if (n) HEAPU8.set(body, ptr);
      const rptr = fw.toC(reason || '');
      Module._fw_http_done(client, id, isError ? 1 : 0, status, ptr, n, rptr, cut ? 1 : 0);
      if (ptr) Module._free(ptr);
      Module._free(rptr);
    };
    if (location.protocol === 'https:' && /^http:/i.test(url)) {
      setTimeout(function () { done(true, 0, null, 'an HTTPS page cannot reach the plain-HTTP address ' + url); }, 0);
      return;
    }
    const abort = new AbortController();
    const timer = timeoutMs > 0 ? setTimeout(function () { abort.abort(); }, timeoutMs) : 0;
    let timedOut = false;
    abort.signal.addEventListener('abort', function () { timedOut = true; });
    fetch(url, { method: 'POST', mode: 'no-cors', credentials: 'omit', signal: abort.signal })
      .then(function (res) {
        if (res.type === 'opaque') return [200, new Uint8Array(0)];
        return res.arrayBuffer().then(function (b) { return [res.status, new Uint8Array(b)]; });
      })
      .then(function (r) {
        clearTimeout(timer);
        const body = r[1];
        const cut = body.length > maxBytes;
        done(false, r[0], cut ? body.subarray(0, maxBytes) : body, '', cut);
      })
      .catch(function (e) {
        clearTimeout(timer);
        done(true, 0, null, timedOut ? 'timed out' : 'network error (' + (e && e.message ? e.message : e) + ')');
      });
  };

  // ---------------------------------------------------------------- XML
  // The first element of a document as [name, [[key, value], ...], [children...]], or a
  // string saying why it could not be read. Every "&" is escaped first so that entities
  // and character references come back exactly as written.
  fw.parseXml = function (source, maxDepth) {
    const doc = new DOMParser().parseFromString(source.replace(/&/g, '&amp;'), 'application/xml');
    const err = doc.getElementsByTagName('parsererror')[0];
    if (err) return String(err.textContent).split('\n')[0] || 'not well-formed';
    const convert = function (el, depth) {
      if (depth > maxDepth) throw new Error('deep');
      const attrs = [];
      for (const a of el.attributes) attrs.push([a.name, a.value]);
      const kids = [];
      for (const k of el.children) kids.push(convert(k, depth + 1));
      return [el.tagName, attrs, kids];
    };
    try {
      return JSON.stringify(convert(doc.documentElement, 1));
    } catch (e) {
      return 'elements nest more than ' + maxDepth + ' levels deep';
    }
  };

  // ---------------------------------------------------------------- storage (IndexedDB)
  // The documents folder lives in IndexedDB. Every write, rename or removal under it is
  // flushed there as soon as the call that made it returns to the page.
  const store = { mounted: false, syncing: false, again: false, queued: false };

  function flushStorage() {
    if (!store.mounted) return;
    if (store.syncing) { store.again = true; return; }
    store.syncing = true;
    FS.syncfs(false, function (err) {
      store.syncing = false;
      if (err) console.warn('saving to the browser storage failed: ' + err);
      if (store.again) { store.again = false; flushStorage(); }
    });
  }

  function touched(path) {
    if (!path || (path !== DOCUMENTS && path.indexOf(DOCUMENTS + '/') !== 0)) return;
    if (store.queued) return;
    store.queued = true;
    Promise.resolve().then(function () { store.queued = false; flushStorage(); });
  }

  // Every call that changes the folder goes through these FS functions: a closed file
  // that was open for writing, a rename, a removal, a new folder.
  function watchStorage() {
    const wrap = function (name, paths) {
      const original = FS[name];
      FS[name] = function () {
        const before = paths(arguments);
        const result = original.apply(FS, arguments);
        before.forEach(touched);
        return result;
      };
    };
    wrap('close', function (a) { return a[0] && a[0].path && (a[0].flags & 3) ? [a[0].path] : []; });
    wrap('rename', function (a) { return [a[0], a[1]]; });
    wrap('unlink', function (a) { return [a[0]]; });
    wrap('rmdir', function (a) { return [a[0]]; });
    wrap('mkdir', function (a) { return [a[0]]; });
  }

  function mountStorage(then) {
    try { FS.mkdir(DOCUMENTS); } catch (e) { /* already there */ }
    try {
      FS.mount(IDBFS, {}, DOCUMENTS);
    } catch (e) {
      console.warn('no browser storage: progress is kept until the page closes (' + e + ')');
      then();
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('the browser storage could not be read: ' + err);
      store.mounted = !err;
      watchStorage();
      then();
    });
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

  // ---------------------------------------------------------------- page and input
  const KEY_NAMES = {
    Escape: 'back', Enter: 'return', ' ': 'space', Backspace: 'backspace', Tab: 'tab', Delete: 'delete',
    ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', PageUp: 'pageup',
    PageDown: 'pagedown', Home: 'home', End: 'end', Insert: 'insert',
  };

  // The key's name as the desktop gives it: "back" for Escape, lower-case characters,
  // "keypad enter" and "keypad N" on the number pad, "left shift", "f1".."f12".
  const CODE_NAMES = {
    NumpadEnter: 'keypad enter', NumpadSubtract: 'keypad -', NumpadAdd: 'keypad +', NumpadDecimal: 'keypad .',
    NumpadMultiply: 'keypad *', NumpadDivide: 'keypad /', ShiftLeft: 'left shift', ShiftRight: 'right shift',
    ControlLeft: 'left ctrl', ControlRight: 'right ctrl', AltLeft: 'left alt', AltRight: 'right alt',
  };

  function keyName(e) {
    if (CODE_NAMES[e.code]) return CODE_NAMES[e.code];
    if (/^Numpad[0-9]$/.test(e.code)) return 'keypad ' + e.code.slice(6);
    if (KEY_NAMES[e.key]) return KEY_NAMES[e.key];
    if (/^F[0-9]{1,2}$/.test(e.key)) return e.key.toLowerCase();
    if (e.key.length === 1) return e.key.toLowerCase();
    return '';
  }

  // Event kinds as the C++ side numbers them (engine::PlatformEvent::Type).
  const EV = { touch: 0, key: 1, suspend: 2, resume: 3, quit: 4, resized: 5, wheel: 6, exposed: 7, text: 8 };
  const PHASE = { began: 0, moved: 1, ended: 2, cancelled: 3 };

  function send(type, phase, x, y, key, down, wheel) {
    if (!fw.running) return;
    const p = fw.toC(key || '');
    Module._fw_web_event(type, phase, x, y, p, down ? 1 : 0, wheel);
    Module._free(p);
  }

  function resize() {
    const c = gfx.canvas;
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, window.innerWidth), h = Math.max(1, window.innerHeight);
    c.style.width = w + 'px';
    c.style.height = h + 'px';
    const pw = Math.max(1, Math.round(w * dpr)), ph = Math.max(1, Math.round(h * dpr));
    if (c.width === pw && c.height === ph) return;
    c.width = pw;
    c.height = ph;
    send(EV.resized, 0, 0, 0, '', true, 0);
  }

  function toPixels(e) {
    const c = gfx.canvas, r = c.getBoundingClientRect();
    return [(e.clientX - r.left) * (c.width / r.width), (e.clientY - r.top) * (c.height / r.height)];
  }

  fw.toggleFullscreen = function () {
    const d = document;
    if (d.fullscreenElement) {
      d.exitFullscreen().catch(function () {});
    } else if (d.documentElement.requestFullscreen) {
      d.documentElement.requestFullscreen().catch(function (e) { console.warn('full screen refused: ' + e); });
    }
  };

  function listen() {
    const c = gfx.canvas;
    let finger = null;  // the first pointer down is the finger; others are ignored until it lifts
    const pointer = function (phase) {
      return function (e) {
        e.preventDefault();
        if (phase === PHASE.began) {
          unlockAudio();
          // The mouse's main button is the finger, as on the desktop; the others do nothing.
          if (finger !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
          finger = e.pointerId;
          try { c.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
          c.focus();
        } else if (e.pointerId !== finger) {
          return;
        }
        if (phase === PHASE.ended || phase === PHASE.cancelled) finger = null;
        const p = toPixels(e);
        send(EV.touch, phase, p[0], p[1], '', true, 0);
      };
    };
    c.addEventListener('pointerdown', pointer(PHASE.began));
    c.addEventListener('pointermove', pointer(PHASE.moved));
    c.addEventListener('pointerup', pointer(PHASE.ended));
    c.addEventListener('pointercancel', pointer(PHASE.cancelled));
    c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    c.addEventListener('wheel', function (e) {
      e.preventDefault();
      const p = toPixels(e);
      const notches = e.deltaMode === 1 ? -e.deltaY / 3 : e.deltaMode === 2 ? -e.deltaY : -e.deltaY / 100;
      send(EV.wheel, 0, p[0], p[1], '', true, notches);
    }, { passive: false });
    const key = function (down) {
      return function (e) {
        if (down) unlockAudio();
        if (e.key === 'F11') {
          // Full screen needs the key's own event: it is toggled here, not a frame later.
          e.preventDefault();
          if (down && !e.repeat) fw.toggleFullscreen();
          return;
        }
        const name = keyName(e);
        // Keys held with Ctrl, Alt or Meta are the browser's shortcuts, not the game's.
        const modifier = /^(Control|Alt)/.test(e.code);
        if (!name || (!modifier && (e.ctrlKey || e.metaKey || e.altKey))) return;
        e.preventDefault();
        if (e.repeat) return;  // a held key is one press, as on the desktop
        send(EV.key, 0, 0, 0, name, down, 0);
        // A character key also types its character, for a text field in focus.
        if (down && [...e.key].length === 1 && !modifier) send(EV.text, 0, 0, 0, e.key, true, 0);
      };
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));
    window.addEventListener('resize', resize);
    // The page hidden (tab switched, phone locked, app switched) suspends the game at once;
    // the frame that notices it runs now, since animation frames stop with the page.
    document.addEventListener('visibilitychange', function () {
      send(document.hidden ? EV.suspend : EV.resume, 0, 0, 0, '', true, 0);
      if (fw.running) Module._fw_web_pump();
    });
    // The browser's back gesture is the back key: the page keeps one history entry of its
    // own to go back from.
    if (window.history && history.pushState) {
      history.pushState({ frothwell: true }, '');
      window.addEventListener('popstate', function () {
        send(EV.key, 0, 0, 0, 'back', true, 0);
        send(EV.key, 0, 0, 0, 'back', false, 0);
        history.pushState({ frothwell: true }, '');
      });
    }
    const full = document.getElementById('fullscreen');
    if (full) full.addEventListener('click', function () { unlockAudio(); fw.toggleFullscreen(); c.focus(); });
  }

  fw.running = false;

  // Sets up the canvas, the storage (the folder `documents`) and the fonts, then calls
  // `ready`.
  fw.begin = function (documents, ready) {
    DOCUMENTS = documents;
    const c = document.getElementById('screen');
    gfx.canvas = c;
    try {
      if (!initGl(c)) throw new Error('this browser has no WebGL');
    } catch (e) {
      fw.showMessage('The game cannot draw in this browser: ' + e.message, false);
      return;
    }
    resize();
    let left = 2;
    const step = function () { if (--left === 0) { fw.running = true; listen(); ready(); } };
    mountStorage(step);
    loadFonts(step);
  };

  // Replaces the game with a plain message; a tap on it loads the page again when asked.
  fw.showMessage = function (message, tapRestarts) {
    fw.running = false;
    const m = document.getElementById('message');
    if (gfx.canvas) gfx.canvas.style.display = 'none';
    const full = document.getElementById('fullscreen');
    if (full) full.style.display = 'none';
    if (!m) return;
    m.textContent = message;
    m.hidden = false;
    if (tapRestarts) {
      m.style.cursor = 'pointer';
      m.addEventListener('click', function () { location.reload(); }, { once: true });
    }
  };

  // The display kept awake (enabled false) through the screen wake lock where the
  // browser has one; the browser lets go of it by itself while the page is hidden.
  const wake = { wanted: false, lock: null };
  function holdWakeLock() {
    if (!wake.wanted || wake.lock || !navigator.wakeLock || document.hidden) return;
    navigator.wakeLock.request('screen').then(function (lock) {
      wake.lock = lock;
      lock.addEventListener('release', function () { wake.lock = null; });
      if (!wake.wanted) lock.release();
    }).catch(function () { /* refused: the display may sleep */ });
  }
  fw.setIdleTimer = function (enabled) {
    wake.wanted = !enabled;
    if (enabled && wake.lock) wake.lock.release();
    holdWakeLock();
  };
  document.addEventListener('visibilitychange', holdWakeLock);

  fw.openUrl = function (url) { window.open(url, '_blank', 'noopener'); };

  // Read aloud through the browser's speech synthesis, in the game's language (its codes
  // as the browser's language tags); a new utterance cuts off the last.
  const speechTags = { en: 'en-US', es: 'es-ES', pt: 'pt-BR', ru: 'ru-RU', ko: 'ko-KR', 'zh-CN': 'zh-CN', 'zh-TW': 'zh-TW' };
  fw.speechAvailable = function () {
    return typeof window.speechSynthesis !== 'undefined' && typeof window.SpeechSynthesisUtterance !== 'undefined';
  };
  fw.speak = function (text, language, volume) {
    if (!fw.speechAvailable()) return;
    const tag = speechTags[language] || 'en-US';
    const u = new SpeechSynthesisUtterance(text);
    u.lang = tag;
    u.volume = Math.max(0, Math.min(1, volume));
    const voice = speechSynthesis.getVoices().find(function (v) { return v.lang === tag; }) ||
      speechSynthesis.getVoices().find(function (v) { return v.lang.split('-')[0] === tag.split('-')[0]; });
    if (voice) u.voice = voice;
    speechSynthesis.cancel();
    speechSynthesis.speak(u);
  };
  fw.cancelSpeech = function () { if (fw.speechAvailable()) speechSynthesis.cancel(); };

  fw.language = function () { return navigator.language || 'en-US'; };

  // The page's CSS position of a canvas pixel.
  fw.pageOf = function (px, py) {
    const c = gfx.canvas, r = c.getBoundingClientRect();
    return { x: r.left + px * (r.width / c.width) + window.scrollX, y: r.top + py * (r.height / c.height) + window.scrollY };
  };

  // The page's URL parameters as [[key, value], ...].
  fw.parameters = function () {
    const out = [];
    new URLSearchParams(location.search).forEach(function (v, k) { out.push([k, v]); });
    return JSON.stringify(out);
  };

  return fw;
})();
