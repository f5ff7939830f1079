"""The comfort options in the page: read aloud turned on through the Comfort page by clicks
speaks a selected bubble's equation through the browser's own speech synthesis, in the
game's language, in words."""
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


if __name__ == "__main__":
    run([read_aloud_speaks_through_the_browser])
