// The page's start and its shared helpers: the strings handed to C++, the loading bar,
// fw.begin (the canvas, the storage and the fonts before the game runs), the plain
// message that stands in for the game, and the URL's parameters.

// A string handed to C++: UTF-8 in memory from malloc, which the caller frees.
fw.toC = function (str) {
  const n = lengthBytesUTF8(str) + 1;
  const p = Module._malloc(n);
  stringToUTF8(str, p, n);
  return p;
};

// The page's loading bar (index.html), while the code and the resources download.
function hideLoading() {
  const l = document.getElementById('loading');
  if (l) l.hidden = true;
}

fw.running = false;

// Sets up the canvas, offline play, the storage (the folder `documents`) and the fonts,
// then calls `ready`.
fw.begin = function (documents, ready) {
  const c = document.getElementById('screen');
  gfx.canvas = c;
  try {
    if (!initGl(c)) throw new Error('this browser has no WebGL');
  } catch (e) {
    fw.showMessage('The game cannot draw in this browser: ' + e.message, false);
    return;
  }
  resize();
  let left = 3;
  const step = function () {
    if (--left) return;
    fw.running = true;
    listen();
    ready();
    checkOrientation();  // the game runs now: held upright, its card comes at once
  };
  startOffline(step);
  mountStorage(documents, step);
  loadFonts(step);
};

// Replaces the game with a plain message; a tap on it loads the page again when asked.
fw.showMessage = function (message, tapRestarts) {
  fw.running = false;
  hideLoading();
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

// The page's URL parameters as [[key, value], ...].
fw.parameters = function () {
  const out = [];
  new URLSearchParams(location.search).forEach(function (v, k) { out.push([k, v]); });
  return JSON.stringify(out);
};
