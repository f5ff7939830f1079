"""The comfort options in the page: read aloud turned on through the Comfort page by clicks
speaks a selected bubble's equation through the browser's own speech synthesis, in the
game's language, in words; the page notes a language the browser has no voice of."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, obj, run, shown  # noqa: E402

# Records what the page hands to the browser's speech synthesis.
LISTEN = """
window.spoken = [];
const speak = speechSynthesis.speak.bind(speechSynthesis);
speechSynthesis.speak = function (u) { window.spoken.push([u.text, u.lang]); speak(u); };
"""


def read_aloud_speaks_through_the_browser(page):
    p = page(960, 640)
    p.open("?seed=5&lang=es")
    p.wait_scene("home")
    p.js(LISTEN)
    p.click_settled("home", "settings")
    p.click_settled("Settings", "comfort")
    p.click_settled("comfort", "read_aloud")
    p.wait(lambda: p.dump()["gameData"].get("comfort", {}).get("readAloud"), "read aloud saved as on", 5)
    p.click_settled("comfort", "back")
    p.click_settled("Settings", "easy")
    p.click_settled("home", "start")
    p.click_settled("category", "category1")
    p.click_settled("levels", "level1")
    p.wait_scene("game")
    d = p.wait(lambda: (lambda d: d if shown(d, "bubble1") and 60 < obj(d, "bubble1")["y"] < 290 else None)(p.dump()),
               "bubble 1 in view", 20)
    p.click_object(d, "bubble1")
    said = p.wait(lambda: p.js("return window.spoken.length ? window.spoken : null"), "an utterance", 5)
    words = p.dump()["speech"][-1]["text"]
    check(said[-1] == [words, "es-ES"], f"the equation's words in Spanish: {said} (the game said {words!r})")
    check(" más " in f" {words} " and not any(ch.isdigit() or ch in "+=" for ch in words), f"in words: {words}")


# The browser's voices as the page sees them: window.voiceLangs, each with its tag.
VOICES = "speechSynthesis.getVoices = function () { return window.voiceLangs; };"


def a_language_without_a_voice_is_noted(page):
    p = page(960, 640)
    p.open("?seed=5&lang=ja")
    p.wait_scene("home")
    p.js(VOICES)
    p.js("window.voiceLangs = [{lang: 'en-US'}, {lang: 'de_DE'}];")
    p.click_settled("home", "settings")
    p.click_settled("Settings", "comfort")
    p.click_settled("comfort", "read_aloud")
    d = p.wait(lambda: (lambda d: d if d["screen"]["readAloud"] else None)(p.dump()), "read aloud on", 5)
    check(obj(d, "speech_no_voice")["alpha"] == 1 and obj(d, "speech_unavailable")["alpha"] == 0,
          "no Japanese voice: the note under read aloud")
    p.js("window.voiceLangs = [{lang: 'en-US'}, {lang: 'ja-JP'}];")
    p.click_settled("comfort", "read_aloud")
    p.click_settled("comfort", "read_aloud")
    d = p.wait(lambda: (lambda d: d if d["screen"]["readAloud"] else None)(p.dump()), "read aloud on again", 5)
    check(obj(d, "speech_no_voice")["alpha"] == 0, "with a Japanese voice, no note")
    said = [line for line in d["console"] if "no voice for ja" in line]
    check(len(said) == 1, f"the console says it once: {said}")


if __name__ == "__main__":
    run([read_aloud_speaks_through_the_browser, a_language_without_a_voice_is_noted])
