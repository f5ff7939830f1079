"""Sound in a browser whose own decoder does not take Ogg Vorbis, as Safari's does not:
the page decodes the game's Ogg sounds itself and they play; a browser that takes Ogg
decodes them as before."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, run  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")

# Safari's answers, in Chromium: no Ogg by canPlayType, and decodeAudioData refuses the
# Ogg container.
AS_SAFARI = """
(function () {
  const canPlay = HTMLMediaElement.prototype.canPlayType;
  HTMLMediaElement.prototype.canPlayType = function (type) { return /ogg/i.test(type) ? '' : canPlay.call(this, type); };
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function (data, ok, fail) {
    const b = new Uint8Array(data, 0, Math.min(4, data.byteLength));
    if (String.fromCharCode.apply(null, b) === 'OggS') {
      window.oggRefused = (window.oggRefused || 0) + 1;
      const e = new DOMException('Decoding failed', 'EncodingError');
      if (fail) fail(e);
      return Promise.reject(e);
    }
    return decode.call(this, data, ok, fail);
  };
  // The lengths of the buffers that start sounding.
  window.started = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function () {
    window.started.push(this.buffer ? this.buffer.duration * 1000 : -1);
    return start.apply(this, arguments);
  };
})();
"""


def ogg_length_ms(path):
    out = subprocess.run(["soxi", "-D", path], capture_output=True, text=True, check=True).stdout
    return float(out) * 1000


def states_once_loaded(p):
    """The page's sounds once the hand-over has loaded the pops and the nature loop and
    none is still being decoded."""
    def loaded():
        s = p.js("return Module.fw.soundStates()")
        return s if len(s) >= 6 and all(x["by"] != "pending" for x in s) else None
    return p.wait(loaded, "the sounds to be decoded", 20)


def ogg_sounds_play_where_the_browser_cannot_decode_them(page):
    p = page(960, 640)
    p.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": AS_SAFARI})
    p.open("?seed=4")
    p.settled("home", "start")
    states = states_once_loaded(p)
    check(all(s["by"] in ("page", "browser") for s in states), f"every sound decoded: {states}")
    by_page = [s for s in states if s["by"] == "page"]
    check(len(by_page) >= 5, f"the Ogg sounds (four pops, the nature loop) decoded by the page: {states}")
    # The nature loop keeps its whole length: decoded samples, not a guess.
    loop = ogg_length_ms(os.path.join(ROOT, "res", "Music", "Nature_stream_birds.ogg"))
    check(any(abs(s["ms"] - loop) < 1 for s in by_page), f"a {loop:.0f} ms loop among {by_page}")
    check(not p.js("return window.oggRefused || 0"), "the page did not hand Ogg to a decoder that refuses it")
    check(not [e for e in p.console() if "could not be decoded" in e], f"no decoding failure: {p.console()}")
    # The nature loop, decoded by the page, sounds in a level.
    p.click_settled("home", "start")
    p.click_settled("category", "category1")
    p.click_settled("levels", "level1")
    p.wait(lambda: p.js("return Module.fw.audioRunning()"), "the sound to run after the clicks", 5)
    p.wait(lambda: any(abs(ms - loop) < 1 for ms in p.js("return window.started")),
           "the nature loop to start sounding in the level", 20)


def a_browser_that_takes_ogg_decodes_it_itself(page):
    p = page(960, 640)
    p.open("?seed=4")
    p.settled("home", "start")
    states = states_once_loaded(p)
    check(all(s["by"] == "browser" for s in states), f"every sound decoded by the browser: {states}")


if __name__ == "__main__":
    run([ogg_sounds_play_where_the_browser_cannot_decode_them, a_browser_that_takes_ogg_decodes_it_itself])
