// Sound through Web Audio: decoded sounds played on numbered channels whose time runs
// on the page's clock, so a channel paused, resumed or still silent keeps its place.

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
// channel keeps its time silently, and what is still playing starts sounding then. A
// touch browser counts the gesture only at the touch's end, so the context is resumed
// on the gesture's end as well as on its start.
function unlockAudio() {
  const ctx = audioContext();
  if (ctx && ctx.state !== 'running') ctx.resume().catch(function () {});
}
['touchend', 'pointerup', 'click'].forEach(function (type) {
  window.addEventListener(type, unlockAudio, { capture: true, passive: true });
});

// Whether the browser's own decoder takes Ogg Vorbis: Safari's does not (its canPlayType
// answers '' or its decodeAudioData refuses the data), and for it the page decodes the
// sounds itself in WebAssembly.
const oggByBrowser = (function () {
  try { return document.createElement('audio').canPlayType('audio/ogg; codecs="vorbis"') !== ''; } catch (e) { return false; }
})();

function isOgg(bytes) {
  return bytes.length >= 4 && bytes[0] === 0x4f && bytes[1] === 0x67 && bytes[2] === 0x67 && bytes[3] === 0x53;
}

// The samples of a whole Ogg Vorbis file as a Web Audio buffer, decoded by the game's
// module (stb_vorbis); null where the data is not Vorbis.
function decodeVorbis(ctx, bytes) {
  const data = _malloc(bytes.length), info = _malloc(12);
  try {
    HEAPU8.set(bytes, data);
    const samples = _fw_decode_vorbis(data, bytes.length, info);
    if (!samples) return null;
    const frames = HEAP32[info >> 2], channels = HEAP32[(info >> 2) + 1], rate = HEAP32[(info >> 2) + 2];
    const buffer = ctx.createBuffer(channels, frames, rate);
    const pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels);
    for (let c = 0; c < channels; c++) {
      const out = buffer.getChannelData(c);
      for (let i = 0; i < frames; i++) out[i] = pcm[i * channels + c] / 32768;
    }
    _free(samples);
    return buffer;
  } finally {
    _free(data);
    _free(info);
  }
}

fw.loadSound = function (bytes, path) {
  const ctx = audioContext();
  const id = audio.sounds.length;
  const sound = { buffer: null, ms: -1, failed: false, decodedBy: '' };
  audio.sounds.push(sound);
  if (!ctx) { sound.failed = true; return id; }
  const ready = function (buffer, by) {
    sound.buffer = buffer;
    sound.ms = buffer.duration * 1000;
    sound.decodedBy = by;
    for (let c = 1; c < audio.channels.length; c++) {
      if (audio.channels[c] && audio.channels[c].sound === sound) startChannel(c);
    }
  };
  const failed = function (why) {
    sound.failed = true;
    console.warn('sound ' + path + ' could not be decoded: ' + why);
  };
  const ourselves = function () {
    const buffer = decodeVorbis(ctx, bytes);
    if (buffer) ready(buffer, 'page'); else failed('not an Ogg Vorbis stream');
  };
  if (isOgg(bytes) && !oggByBrowser) {
    // After the current frame, as the browser's own decoding would be.
    setTimeout(ourselves, 0);
    return id;
  }
  ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
    .then(function (buffer) { ready(buffer, 'browser'); })
    .catch(function (e) {
      if (isOgg(bytes)) ourselves(); else failed(e);
    });
  return id;
};

// Each sound loaded so far: who decoded it ("browser" or "page"; "failed" or "pending"
// before) and its length in milliseconds.
fw.soundStates = function () {
  return audio.sounds.slice(1).map(function (s) {
    return { by: s.buffer ? s.decodedBy : s.failed ? 'failed' : 'pending', ms: s.ms };
  });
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
