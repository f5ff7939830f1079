// Input: pointer, wheel and key events as the engine's touches and keys, the page's size
// and visibility, and the browser's back gesture as the back key.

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
const EV = { touch: 0, key: 1, suspend: 2, resume: 3, quit: 4, resized: 5, wheel: 6, exposed: 7, text: 8, orientation: 9 };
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
  checkOrientation();
}

// A page narrower than it is tall and under 600 CSS px wide is a phone held upright,
// where the game would be a strip too small to play: the engine then puts its card over
// the game, which stands still under it until the device turns. A tablet in portrait
// (600 px wide or more) plays letterboxed. The engine hears of each change.
const SHAPE = { upright: false, minWidth: 600 };
function checkOrientation() {
  if (!fw.running) return;
  const w = window.innerWidth, h = window.innerHeight;
  const upright = h > w && w < SHAPE.minWidth;
  if (upright === SHAPE.upright) return;
  SHAPE.upright = upright;
  send(EV.orientation, 0, 0, 0, '', upright, 0);
}

function toPixels(e) {
  const c = gfx.canvas, r = c.getBoundingClientRect();
  return [(e.clientX - r.left) * (c.width / r.width), (e.clientY - r.top) * (c.height / r.height)];
}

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
  window.addEventListener('orientationchange', resize);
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
  listenFullscreenButton(c);
}

// The page's CSS position of a canvas pixel.
fw.pageOf = function (px, py) {
  const c = gfx.canvas, r = c.getBoundingClientRect();
  return { x: r.left + px * (r.width / c.width) + window.scrollX, y: r.top + py * (r.height / c.height) + window.scrollY };
};
