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


# Reads a file as the browser's storage holds it (IDBFS keeps one entry per path), into
# window.stored: undefined while the read goes on, null for no such entry.
READ_STORED = """
window.stored = undefined;
const open = indexedDB.open('/documents');
open.onsuccess = function () {
  const db = open.result;
  const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(arguments[0]);
  get.onsuccess = function () {
    window.stored = get.result ? new TextDecoder().decode(get.result.contents) : null;
    db.close();
  };
};
"""


def in_storage(p, path):
    p.js(READ_STORED.replace("arguments[0]", repr(path)))
    return p.wait(lambda: p.js("return window.stored === undefined ? false : [window.stored]"), "a read", 5)[0]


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

    # Flushed to the browser's storage: a reload starts on the chooser with the three.
    p.wait(lambda: "Kim" in (in_storage(p, "/documents/players.json") or ""), "the index in the storage", 5)
    p.open("?seed=5")
    p.wait_scene("players")
    got = [e["name"] for e in p.dump()["screen"]["players"]]
    check(got == ["", "Zoé 2", "Kim"], f"kept over a reload: {got}")


if __name__ == "__main__":
    run([names_are_typed_and_kept])
