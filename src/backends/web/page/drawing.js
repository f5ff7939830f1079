// Drawing: the page's canvas through WebGL, one batch of textured, coloured quads a
// texture; the textures of images and texts are made here.

const gfx = {
  canvas: null, gl: null, program: null, buffer: null, white: null,
  textures: new Map(), nextId: 1,
  verts: new Float32Array(8 * 6 * 512), count: 0, bound: null,
  width: 1, height: 1, uSize: null,
  // How many times a texture became drawable or was made again (an image decoded, a text
  // rendered, every texture after a lost context): the same calls then draw otherwise.
  changes: 0,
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
    gfx.changes++;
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

// For the page's figures: the game's frames, and of those the ones drawn and presented
// (a frame equal to the last one is neither, and the canvas goes on showing the last).
fw.frames = 0;
fw.presented = 0;
fw.endFrame = function (presented) {
  flush();
  fw.frames++;
  if (presented) fw.presented++;
};
fw.texturesChanged = function () { return gfx.changes; };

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
    hideLoading();  // the splash takes the loading bar's place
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
  gfx.changes++;
}
