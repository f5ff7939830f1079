"""The developer tools of the desktop simulator, run headless with --simulator: the key
commands, the two item exports, the screenshots and app-name files, and the audio test
screen; and a device run, where none of them exists."""
import json
import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Game, audio, check, main, obj  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "..", "res"))
OVERLAY = os.path.join(HERE, "..", "fixtures", "devtools", "wordData_new.json")
HOME = "wait 2700"
SIM = "--simulator"
SPEECH = "res_algebra/Audio_algebra/"


def resources_with_overlay(game, overlay_path):
    """A resource folder of the game's own files (hard links where possible) with the
    item overlay `overlay_path` as res_algebra/wordData_new.json."""
    folder = os.path.join(game.work, "res")
    if not os.path.isdir(folder):
        def link(src, dst):
            try:
                os.link(src, dst)
            except OSError:
                shutil.copy2(src, dst)
        shutil.copytree(RES, folder, copy_function=link)
    target = os.path.join(folder, "res_algebra", "wordData_new.json")
    if os.path.exists(target):
        os.remove(target)
    shutil.copy(overlay_path, target)
    return folder


def read(game, rel, mode="r"):
    with open(os.path.join(game.docs, rel), mode) as f:
        return f.read()


def documents(game):
    found = set()
    for top, _, files in os.walk(game.docs):
        found.update(os.path.relpath(os.path.join(top, f), game.docs) for f in files)
    return found


def jpeg_size(path):
    """(width, height) from the first frame header of a JPEG file."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:2] == b"\xff\xd8", f"{path} is a JPEG")
    i = 2
    while i < len(data):
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[i + 5:i + 9])
            return width, height
        i += 2 + length
    raise AssertionError(f"no frame header in {path}")


def language_keys(exe):
    run = Game(exe).run([HOME, "key 3", "wait 100", "dump pt", "key 8", "wait 100", "dump none", "quit"], SIM)
    pt, none = run.dumps["pt"], run.dumps["none"]
    check("resetting language to \tpt" in pt["console"] and pt["globals"]["deviceLang"] == "pt", "switched to pt")
    labels = [obj(pt, n + "_label")["text"] for n in ("start", "stat", "rate")]
    check(labels != ["START", "STATS", "RATE"] and all(labels), f"home rebuilt in Portuguese: {labels}")
    check(obj(pt, "title")["file"] == "res_algebra/images/home_text_pt.png" and pt["scene"] == "home", "pt title")
    check(obj(pt, "credits")["alpha"] == 0, "no credits outside English")
    # No language: every lookup falls back to English.
    labels = [obj(none, n + "_label")["text"] for n in ("start", "stat", "rate")]
    check(labels == ["START", "STATS", "RATE"] and none["globals"].get("deviceLang", "") == "", f"English labels {labels}")
    check(obj(none, "title")["file"] == "res_algebra/images/home_text.png", "the English title")


def item_and_category_exports(exe):
    game = Game(exe)
    res = resources_with_overlay(game, OVERLAY)
    run = game.run([HOME, "dump before", "key g", "key h", "dump after", "quit"], SIM, "--resources", res)
    before, after = run.dumps["before"], run.dumps["after"]
    check(before["gameData"] == after["gameData"], "the exports leave gameData as it was")

    words = json.loads(read(game, "wordsData.json"))
    check(words["add"] == [
        {"mainText": ["5"], "translatedText1": ["x ", "+ 4 = 9"], "speechFileName": "res_algebra/audio_algebra/add/q1"},
        {"mainText": 12, "translatedText1": "x + 1 = 13", "speechFileName": ""}], f"add items {words['add']}")
    check(words["sub"][0]["translatedText2"] == ["huit"] and words["mul"] == [] and words["expo"] == [],
          "texts as they are; a category without an item list gets an empty one")
    console = after["console"]
    i = console.index("working on add")
    check(console[i + 1] == json.dumps(before["gameData"]["categories"][0], separators=(",", ":"),
                                       ensure_ascii=False, sort_keys=True), "the category's JSON follows")
    check(json.loads(read(game, "wordsData.json")) in [json.loads(line) for line in console if line.startswith("{")],
          "the export's JSON on the console")

    cats = json.loads(read(game, "categories.json"))
    check([c["id"] for c in cats] == ["add", "sub", "mul", "div", "expo", "root"] and cats[0]["name"] == "Addition",
          "one entry per category, in order")
    add = cats[0]["words"]
    check(add[0] == {"en": "5", "translatedText1": "x  + 4 = 9", "mp3": "add/q1.mp3.mp3"}, f"split form {add[0]}")
    check(add[1] == {"en": "12", "translatedText1": "x + 1 = 13", "mp3": ""}, f"a generated item {add[1]}")
    check(cats[1]["words"][0]["translatedText2"] == "huit" and cats[3]["words"][1]["en"] == "2.5",
          f"translatedText2 and a decimal answer {cats[1]['words']} {cats[3]['words']}")
    check(cats[2]["words"] == [], "no items, no words")

    # The item export read back as the overlay of the next start.
    exported = os.path.join(game.work, "exported.json")
    shutil.copy(os.path.join(game.docs, "wordsData.json"), exported)
    res = resources_with_overlay(game, exported)
    d = game.run(["wait 100", "dump d", "quit"], SIM, "--resources", res).dumps["d"]
    loaded = {c["id"]: c.get("words") for c in d["gameData"]["categories"]}
    check(loaded == words, f"the export is an overlay: {loaded}")


def category_export_of_the_list(exe):
    game = Game(exe)
    game.run([HOME, "key h", "quit"], SIM)
    first = json.loads(read(game, "categories.json"))[0]["words"][0]
    check(first == {"en": "5", "translatedText1": "x  + 4 = 9", "mp3": "add/add1.mp3"}, f"two spaces at the cut {first}")


def screenshots(exe):
    game = Game(exe)
    run = game.run([HOME, "dump d", "key a", "key a up", "key a", "wait 1000", "key 5", "wait 600", "key a",
                    "wait 1000", "key 8", "wait 600", "key a", "quit"], SIM, "--screen", "640x1136")
    shots = sorted(f for f in documents(game) if f.startswith("screenshots/"))
    en = [f for f in shots if f.startswith("screenshots/com.brightfen.algebra/640x1136/en/")]
    ko = [f for f in shots if f.startswith("screenshots/com.brightfen.algebra/640x1136/ko/")]
    # Two shots in one second share a name; with no language (key 8) the texts shown
    # are English, and so is the shot's folder.
    check(len(en) == 2 and len(ko) == 1 and len(shots) == 3, f"shots by language and second: {shots}")
    name = os.path.basename(en[0])
    check(name.startswith("en_640x1136_") and name.endswith(".jpg") and name[12:-4].isdigit(), f"name {name}")
    check(os.path.basename(ko[0]).startswith("ko_640x1136_"), f"Korean name {ko}")
    # The whole extent of the root group (the background is wider than the screen) at
    # the screen's pixel scale.
    group = obj(run.dumps["d"], "globalGroup")
    scale = min(640 / 480, 1136 / 320)
    w, h = jpeg_size(os.path.join(game.docs, en[0]))
    check(abs(w - group["width"] * scale) <= 1 and abs(h - group["height"] * scale) <= 1,
          f"{w}x{h} for {group['width']}x{group['height']} points")
    # A language code that would climb out of the folder names no file.
    game = Game(exe)
    d = game.run([HOME, "key a", "dump d", "quit"], SIM, "--lang", "..").dumps["d"]
    check(not any(f.startswith("screenshots/") for f in documents(game)), f"no shot {documents(game)}")
    check(any("refused" in line and "screenshots/" in line for line in d["console"]), "refused, on the console")


def app_name_files(exe):
    game = Game(exe)
    d = game.run([HOME, "key l", "dump d", "quit"], SIM).dumps["d"]
    console = d["console"]
    check(console.index("creating plists") < console.index("createing plist"), "l announces itself first")
    check("en\tAlgebra Frothwell" in console, "each code and app name on the console")
    names = {"en": "Algebra Frothwell", "zh-Hans": "代数 Frothwell", "zh-Hant": "代數 Frothwell",
             "fr": "Algèbre Frothwell", "ja": "代数 Frothwell"}
    for folder, name in names.items():
        plist = read(game, f"plists/{folder}.lproj/InfoPlist.strings", "rb")
        check(plist == f'CFBundleDisplayName = "{name}";\nCFBundleName = "{name}";\n'.encode(), f"{folder}: {plist}")
    for code, name in (("en", names["en"]), ("zh-CN", names["zh-Hans"]), ("zh-TW", names["zh-Hant"]),
                       ("fr", names["fr"]), ("ja", names["ja"])):
        xml = read(game, f"android-strings/values-{code}/strings.xml", "rb")
        want = ('<?xml version="1.0" encoding="utf-8"?>\n<resources>\n'
                f'    <string name="apptitle">{name}</string>\n</resources>')
        check(xml == want.encode(), f"{code}: {xml}")
    plists = sorted(f for f in documents(game) if f.startswith("plists/"))
    check(len(plists) == 15 and "plists/es.lproj/InfoPlist.strings" in plists, f"every language {plists}")


def test_screen_plays_everything(exe):
    run = Game(exe).run([HOME, "key t", "wait 300", "dump first", "wait 60000", "dump end", "quit"], SIM)
    first, end = run.dumps["first"], run.dumps["end"]
    check(first["scene"] == "test" and first["screen"] == {"position": 1, "items": 18}, f"{first['screen']}")
    lines = [obj(first, f"test_line{i}")["text"] for i in range(1, 6)]
    check(lines == ["5", "x  + 4 = 9", "", "", SPEECH + "add/add1"], f"the first item's lines {lines}")
    check(obj(first, "test_panel")["visible"], "the panel shows")
    played = [a["file"] for a in audio(end, "play", channel=5)]
    ids = ["add", "sub", "mul", "div", "expo", "root"]
    check(played == [f"{SPEECH}{c}/{c}{n}.ogg" for c in ids for n in (1, 2, 3)], f"every item in order {played}")
    check(end["alert"] == {"title": "Testing", "message": "all audio played", "buttons": ["OK"]}, f"{end['alert']}")
    check(end["screen"] == {"position": 18, "items": 18}, f"{end['screen']}")
    missing = [line for line in end["console"] if line.endswith(" does not exist!")]
    check(len(missing) == 36 and f"{SPEECH}add/add1 does not exist!" in missing,
          f"the .mp3 and .m4a of every item are missing, the .ogg files are there: {len(missing)}")
    check(any(x["url"].endswith("cd=credits") for x in end["analytics"]), "the showing is tracked")


def test_screen_with_gaps(exe):
    game = Game(exe)
    res = resources_with_overlay(game, OVERLAY)
    run = game.run([HOME, "key t", "wait 300", "dump sub", "tap test_panel", "dump tapped", "wait 3000", "dump div2",
                    "wait 8000", "dump end",
                    "alert 1", "tap back", "wait 400", "dump home", "quit"], SIM, "--resources", res)
    sub, tapped, div2, end, home = (run.dumps[n] for n in ("sub", "tapped", "div2", "end", "home"))
    console = sub["console"]
    check("Multiplication has no words!" in console, "a category without an item list is reported")
    check(console.count(f"{SPEECH}add/q1.mp3 does not exist!") == 3, "a missing file, once per extension")
    check(not any(line.startswith(" does not exist") for line in console), "an item without speech misses nothing")
    # The two add items cannot be played; the test goes on to the first sub item.
    check(sub["screen"] == {"position": 3, "items": 6}, f"{sub['screen']}")
    lines = [obj(sub, f"test_line{i}")["text"] for i in range(1, 6)]
    check(lines == ["8", "x  - 3 = 5", "huit", "", SPEECH + "sub/sub1"], f"lines {lines}")
    # A tap stops the sound and plays the next item at once.
    ops = [(a["op"], a["file"]) for a in audio(tapped, channel=5)][-2:]
    check(ops == [("stop", ""), ("play", SPEECH + "div/div1.ogg")], f"{ops}")
    check(tapped["screen"]["position"] == 4, "moved on")
    check(obj(div2, "test_line1")["text"] == "2.5" and obj(div2, "test_line2")["text"] == "x * 4 = 10",
          "a generated item: its number by the number rule, its equation as it is")
    check(end["alert"]["message"] == "all audio played" and end["screen"]["position"] == 6, "the alert at the end")
    check(home["scene"] == "home" and obj(home, "test_panel")["visible"] is False, "the panel leaves with the screen")


def device(exe):
    game = Game(exe)
    d = game.run([HOME, *[f"key {k}" for k in "tplgha395"], "wait 600", "dump d", "quit"]).dumps["d"]
    check(d["scene"] == "home" and d["globals"]["deviceLang"] == "en", "no screen or language change")
    check(obj(d, "start_label")["text"] == "START", "home as it was")
    check(documents(game) == {"com.brightfen.algebra_gameData.json", ".device_id"}, f"no files {documents(game)}")
    check(not any(line.startswith(("working on", "createing", "resetting")) for line in d["console"]), "no tool ran")


if __name__ == "__main__":
    main([("language keys", language_keys), ("item and category exports", item_and_category_exports),
          ("category export of the list", category_export_of_the_list), ("screenshots", screenshots),
          ("app-name files", app_name_files), ("test screen plays everything", test_screen_plays_everything),
          ("test screen with gaps", test_screen_with_gaps), ("device", device)])
