"""Players in the page: the name typed with real keys reaches the add form's field (and no
other key handler), the index and the new player's folder are kept in the browser's
storage, a reload starts on the chooser; where the pointer is a finger the browser's own
input box asks for the name."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, run  # noqa: E402

# A phone's page, as the game sees one: a coarse pointer, and an input box that answers.
PHONE = """
window.matchMedia = function (q) { return {matches: q === '(pointer: coarse)'}; };
window.asked = [];
window.prompt = function (m, d) { window.asked.push(d); return 'Kim'; };
"""


def names(p):
    text = p.stored("/documents/players.json")
    return [e["name"] for e in json.loads(text)["players"]] if text else None


def names_are_typed_and_kept(page):
    p = page(960, 640)
    p.open("?seed=5")
    p.wait_scene("home")
    p.click_settled("home", "players")
    p.click_settled("players", "add")
    p.wait(lambda: p.dump()["screen"]["form"], "the form", 5)
    p.key("Zoé 2")
    p.wait(lambda: p.dump()["screen"]["form"]["name"] == "Zoé 2", "the typed name in the field", 5)
    p.click_settled("players", "ok")
    p.wait(lambda: names(p) == ["", "Zoé 2"], "the index stored", 5)
    check(p.stored("/documents/players/2/player.json") is not None, "the player's folder stored")

    p.js(PHONE)
    p.click_settled("players", "add")
    p.wait(lambda: p.dump()["screen"]["form"] and p.dump()["screen"]["form"]["name"] == "Kim",
           "the input box's answer in the field", 5)
    check(p.js("return window.asked") == [""], "asked once, with the field's text as the default")
    p.click_settled("players", "ok")
    p.wait(lambda: names(p) == ["", "Zoé 2", "Kim"], "the third player stored", 5)

    p.open("?seed=5")
    p.wait_scene("players")
    check([e["name"] for e in p.dump()["screen"]["players"]] == ["", "Zoé 2", "Kim"], "kept over a reload")


if __name__ == "__main__":
    run([names_are_typed_and_kept])
