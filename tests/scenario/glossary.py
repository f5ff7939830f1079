"""The glossary, run headless: its cells on two pages, the pager, speech on a tap, the
screen removed with its swipe listener when it is left, the equations of the latest level
start, and the red rings of the items missed in it (kept across a restart, reset at the
next level start, and a record without them or with damaged ones)."""
import copy
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, correct_slot, play_wave, screen  # noqa: E402
from scenario import Game, audio, check, main, obj, objects  # noqa: E402

HOME = "wait 2700"
LEVELS = [HOME, "tap start", "wait 1100", "tap category1", "wait 700"]
GLOSSARY = [*LEVELS, "tap glossary", "wait 700"]  # the level chooser slides up, then a 50 ms fade
SWIPE_LEFT = "drag 400 280 60 280 300"  # on the background, below the rows and left of back
SWIPE_RIGHT = "drag 60 280 400 280 300"
W, H = 480, 320
RISE = 13000  # easy, level 1
LONG = "x + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 = 48"  # five lines at the cells' own size


def item(n):
    return {"mainText": n, "translatedText1": f"x + {n} = {2 * n}", "speechFileName": ""}


def category(cid, count, **extra):
    return {"id": cid, "name": cid, "words": [item(n) for n in range(1, count + 1)],
            "levels": [True] + [False] * 9, "scores": [0] * 10, **extra}


def record(*categories):
    return {"difficulty": "easy", "isMute": False, "selectedLanguage": "1", "translateTolanguage1": "English",
            "categories": list(categories)}


def game_with(exe, *categories):
    game = Game(exe)
    game.write_progress(record(*categories))
    return game


def cells(d):
    return sorted(int(o["name"][4:]) for o in d["objects"]
                  if o["name"].startswith("cell") and o["name"][4:].isdigit())


def spot(k):
    """Where cell k (1 to 24) stands while its page is shown."""
    slot = (k - 1) % 12
    return W * (2 * (slot % 4) + 1) / 10, H * (slot // 4 + 1) / 4 - 20


def at(d, name):
    o = obj(d, name)
    return round(o["x"], 1), round(o["y"], 1)


def near(a, b):
    return abs(a[0] - b[0]) < 0.5 and abs(a[1] - b[1]) < 0.5


def marks(d):
    return {o["name"][6:]: obj(d, o["name"] + "_label")["text"] for o in d["objects"]
            if o["name"].startswith("missed") and o["name"][6:].isdigit()}


# --- cells and pages -------------------------------------------------------

def ten_items_on_two_pages(exe):
    run = game_with(exe, category("add", 10)).run([*GLOSSARY, "dump d", SWIPE_LEFT, "wait 500", "dump p2", "quit"])
    d, p2 = run.dumps["d"], run.dumps["p2"]
    check(d["scene"] == "glossary" and d["screen"] == {"page": 1, "pages": 2, "cells": 20, "missed": {}},
          f"{d['scene']}: {d['screen']}")
    check(d["globals"]["Area_No"] == 1, "Area_No 1")
    check(cells(d) == list(range(1, 21)), f"twenty cells: {cells(d)}")
    for k in range(1, 21):
        n = (k + 1) // 2
        want = f"{n} " if k % 2 else f"x + {n} = {2 * n}"
        check(obj(d, f"cell{k}_label")["text"] == want, f"cell {k}: {obj(d, f'cell{k}_label')['text']!r}")
    check(all((obj(d, f"cell{k}")["width"], obj(d, f"cell{k}")["height"]) == (75, 71) for k in (1, 20)), "75 x 71")
    # Page 1: six items in three rows of four; page 2 waits off screen with the other four.
    check(all(near(at(d, f"cell{k}"), spot(k)) for k in range(1, 13)), f"page 1 {[at(d, f'cell{k}') for k in (1, 6, 12)]}")
    check(all(obj(d, f"cell{k}")["x"] > W for k in range(13, 21)), "page 2 off screen")
    check(all(near(at(p2, f"cell{k}"), spot(k)) for k in range(13, 21)), "page 2: rows 1 and 2")
    check(all(at(p2, f"cell{k}")[1] < H / 2 for k in range(13, 21)), "nothing in row 3 of page 2")
    check(p2["screen"]["page"] == 2 and p2["globals"]["Area_No"] == 2, f"swiped to page 2: {p2['screen']}")
    check(all(obj(p2, f"cell{k}")["x"] < 0 for k in range(1, 13)), "page 1 gone to the left")
    # Each answer has a butterfly between it and its equation, turned towards it.
    for k in range(1, 13, 2):
        bt = obj(d, f"cell{k}_butterfly")
        check(at(d, f"cell{k}")[0] < bt["x"] < at(d, f"cell{k + 1}")[0] and bt["y"] == at(d, f"cell{k}")[1]
              and bt["rotation"] == 90, f"butterfly of cell {k}: {bt}")
    check(not [o for o in d["objects"] if o["name"].startswith("cell") and o["name"].endswith("_butterfly")
               and int(o["name"][4:].split("_")[0]) % 2 == 0], "none beside an equation")
    check(objects(d, "dot1") and objects(d, "dot2") and not objects(d, "dot3"), "two dots")


def few_and_many_items(exe):
    # Three items fill part of page 1; page 2 stays empty but can be swiped to.
    run = game_with(exe, category("add", 3), category("sub", 13)).run(
        [*GLOSSARY, "dump few", SWIPE_LEFT, "wait 500", "dump empty", SWIPE_RIGHT, "wait 500", "dump back",
         "tap back", "wait 600", "tap back", "wait 1300", "tap category2", "wait 700", "tap glossary", "wait 700",
         "dump many", "quit"])
    few, empty, back, many = (run.dumps[k] for k in ("few", "empty", "back", "many"))
    check(cells(few) == list(range(1, 7)) and few["screen"]["cells"] == 6, f"six cells: {cells(few)}")
    check(empty["screen"]["page"] == 2 and empty["globals"]["Area_No"] == 2, f"page 2 reached: {empty['screen']}")
    check(all(obj(empty, f"cell{k}")["x"] < 0 for k in range(1, 7)), "nothing shown on page 2")
    check(back["screen"]["page"] == 1 and near(at(back, "cell1"), spot(1)), "and back to page 1")
    # Thirteen items: the first twelve are listed.
    check(many["screen"]["cells"] == 24 and cells(many) == list(range(1, 25)), f"24 cells: {cells(many)}")
    check(obj(many, "cell24_label")["text"] == "x + 12 = 24" and obj(many, "cell23_label")["text"] == "12 ",
          "the twelfth item last")
    check(not any("13" in t for t in many["texts"]), "the thirteenth is not listed")


def speech_on_a_tap_and_a_long_equation(exe):
    words = [dict(item(1), speechFileName="res_algebra/Audio_algebra/add/add1"),
             dict(item(2), speechFileName="../../outside"), dict(item(3), translatedText1=LONG)]
    game = game_with(exe, dict(category("add", 0), words=words))
    d = game.run([*GLOSSARY, "tap cell2", "wait 50", "tap cell1", "tap cell4", "tap cell6", "wait 50", "dump d",
                  "quit"]).dumps["d"]
    plays = [a["file"] for a in audio(d, "play") if "Audio_algebra" in a["file"] or "outside" in a["file"]]
    check(plays == ["res_algebra/Audio_algebra/add/add1.ogg"], f"only the first equation speaks: {plays}")
    check(not [a for a in d["audio"] if "outside" in a["file"]], "a name leading outside is not even loaded")
    check(any("outside" in line for line in d["console"]), "and says so on the console")
    long = obj(d, "cell6_label")
    check(long["text"] == LONG and long["width"] <= 70 and long["height"] <= 55, f"a long equation fits: {long}")
    # Muted, a tap on the same equation is silent.
    muted = copy.deepcopy(game.progress())
    muted["isMute"] = True
    game.write_progress(muted)
    d = game.run([*GLOSSARY, "tap cell2", "wait 50", "dump d", "quit"]).dumps["d"]
    check(not [a for a in d["audio"] if "Audio_algebra" in a["file"]], "no speech in a muted game")


def one_voice_with_read_aloud(exe):
    """With read aloud on, a tapped equation speaks in one voice: its recording (in the
    list's translation language, English) when that is the game's language, else the words
    read aloud in the game's language; an equation without a recording is read aloud."""
    words = [dict(item(1), speechFileName="res_algebra/Audio_algebra/add/add1"), item(2)]
    for lang, read_aloud, recorded, said in [("ru", True, False, ["ru"]), ("en-US", True, True, []),
                                              ("ru", False, True, [])]:
        game = game_with(exe, dict(category("add", 0), words=words))
        game.write_progress(dict(game.progress(), comfort={"readAloud": read_aloud}))
        run = game.run([*GLOSSARY, "tap cell2", "wait 50", "dump d", "tap cell4", "wait 50", "dump e", "quit"],
                       "--lang", lang)
        d, e = run.dumps["d"], run.dumps["e"]
        plays = [a["file"] for a in audio(d, "play") if "Audio_algebra" in a["file"]]
        voices = [s["language"] for s in d["speech"]]
        check(d["scene"] == "glossary" and plays == (["res_algebra/Audio_algebra/add/add1.ogg"] if recorded else [])
              and voices == said, f"{lang}, read aloud {read_aloud}: {plays}, {voices}")
        again = [s["language"] for s in e["speech"]][len(voices):]
        check(again == ([e["globals"]["deviceLang"]] if read_aloud else []), f"no recording: read aloud {again}")


def leaving_removes_the_screen_and_its_swipes(exe):
    run = game_with(exe, category("add", 10)).run(
        [*GLOSSARY, SWIPE_LEFT, "wait 500", "tap back", "dump leaving", "wait 600", "dump levels",
         "drag 470 140 400 140 300", "drag 400 140 470 140 300", "wait 500", "dump swiped", "tap glossary", "wait 700",
         "dump again", "quit"])
    leaving, levels, swiped, again = (run.dumps[k] for k in ("leaving", "levels", "swiped", "again"))
    check(all(o["effectiveAlpha"] == 0 for o in objects(leaving, "back")) and not objects(leaving, "pager")
          and not objects(leaving, "cell13"),
          "the back button hidden, the pager gone at once")
    check(levels["scene"] == "levels" and not objects(levels, "cell1"), f"back on the level chooser: {levels['scene']}")
    check(swiped["globals"]["Area_No"] == levels["globals"]["Area_No"] == 2, "swipes move no page once it is left")
    check(all(obj(swiped, f"level{n}")["x"] == obj(levels, f"level{n}")["x"] for n in range(1, 11)),
          "nor anything of the level chooser")
    check(again["screen"]["page"] == 1 and again["globals"]["Area_No"] == 1 and near(at(again, "cell1"), spot(1)),
          "the next visit builds it anew on page 1")



def a_drag_across_a_suspension_settles(exe):
    """The app going away in the middle of a drag cancels it, as a release where the finger
    last was: 100 points to the left turn the page, and the pages come to rest at once,
    whatever the finger does after the app comes back."""
    run = game_with(exe, category("add", 10)).run(
        [*GLOSSARY, "touch began 300 280", "touch moved 200 280", "suspend", "resume", "touch ended 200 280",
         "wait 500", "dump d", "quit"])
    d = run.dumps["d"]
    check(d["screen"]["page"] == 2 and d["globals"]["Area_No"] == 2 and near(at(d, "cell13"), spot(13))
          and obj(d, "cell1")["x"] < 0, f"page 2 at rest, page 1 gone: {at(d, 'cell1')}, {at(d, 'cell13')}")

# --- the latest level start and its misses ------------------------------------

def wait_for(live, cond, step=100, most=20000):
    d = live.dump()
    for _ in range(most // step):
        if cond(screen(d)):
            return d
        live.wait(step)
        d = live.dump()
    check(False, f"waited {most} ms: {screen(d)}")


def won_with_misses(live):
    """Plays level 1 of "add" to a win with one wrong answer (wave 1, bubble 1) and two
    escapes (wave 2); returns the marks that should show (item number to the count's
    text) and the level's items."""
    live.start_level("add", 1)
    live.wait(3000)
    d = live.dump()
    items = [(i["mainText"], i["translatedText1"]) for i in screen(d)["items"]]
    wrong = screen(d)["waveItems"][0]
    live.tap("bubble1")
    live.tap(f"slot{3 - correct_slot(d, 1)}")
    live.tap(f"slot{correct_slot(d, 1)}")
    live.tap("bubble2")
    live.tap(f"slot{correct_slot(d, 2)}")
    d = wait_for(live, lambda s: s["waveNo"] == 3)  # the pops end, wave 2 sets off
    escaped = screen(d)["waveItems"][:2]
    d = wait_for(live, lambda s: s["waveNo"] == 4 or s["popup"] is not None)  # both let go
    check(screen(d)["lives"] == 2, f"two escapes and a wrong answer cost three lives: {screen(d)['lives']}")
    for _ in range(8):
        play_wave(live)
    live.wait(1200)
    check(screen(live.dump())["popup"] == "win", "the level won")
    return {str(n): "1" for n in [wrong, *escaped]}, items


def quit_to_glossary(live, quit_button):
    """Quits the popup to the level chooser, opens the glossary and ends the run there."""
    live.tap(quit_button)
    live.wait(1500)
    live.tap("glossary")
    live.wait(700)
    d = live.dump()
    live.close()
    return d


def missed_marks_after_a_level(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    want, items = won_with_misses(live)
    d = quit_to_glossary(live, "popup_middle")
    check(d["scene"] == "glossary", d["scene"])
    shown = [(obj(d, f"cell{2 * n - 1}_label")["text"], obj(d, f"cell{2 * n}_label")["text"]) for n in range(1, 11)]
    check(shown == [(f"{a} ", e) for a, e in items], f"that start's equations beside their answers: {shown}")
    check(marks(d) == want and d["screen"]["missed"] == {n: int(c) for n, c in want.items()},
          f"marks {marks(d)}, want {want}")
    for n in want:
        ring, cell = obj(d, f"missed{n}"), obj(d, f"cell{2 * int(n)}")
        check(cell["x"] < ring["x"] < cell["x"] + 40 and cell["y"] - 40 < ring["y"] < cell["y"]
              and ring["width"] <= 20, f"a small ring at the top right of the equation: {ring}")
    check(game.progress()["categories"][0]["missed"] == d["screen"]["missed"], "saved with the level")

    # Kept across a restart; a new level start of the category starts them again.
    live = Live(exe, game.docs)
    live.send(*GLOSSARY)
    d = live.dump()
    check(marks(d) == want, f"after a restart: {marks(d)}")
    live.tap("back")
    live.wait(600)
    live.tap("level1")
    live.wait(1600)
    live.tap("pause")
    live.wait(1200)
    d = quit_to_glossary(live, "popup_right")
    check(d["scene"] == "glossary" and marks(d) == {} and d["screen"]["missed"] == {}, f"reset: {marks(d)}")
    check(game.progress()["categories"][0]["missed"] == {}, "and saved so at the pause")


def records_without_or_with_damaged_marks(exe):
    plain = record(category("add", 10), category("sub", 4))
    game = Game(exe)
    game.write_progress(plain)
    before = open(game.progress_path()).read()
    d = game.run([*GLOSSARY, "dump d", "quit"]).dumps["d"]
    check(d["gameData"] == plain and open(game.progress_path()).read() == before, "loaded and kept unchanged")
    check(marks(d) == {} and d["screen"]["missed"] == {}, "no marks")

    damaged = record(category("add", 10, missed={"2": 2, "3": "x", "4": -1, "5": 1.5, "30": 1, "y": 4}),
                     category("sub", 4, missed=[1, 2]))
    game.write_progress(damaged)
    run = game.run([*GLOSSARY, "dump add", "tap back", "wait 600", "tap back", "wait 1300", "tap category2",
                    "wait 700", "tap glossary", "wait 700", "dump sub", "quit"])
    check(marks(run.dumps["add"]) == {"2": "2"}, f"only the sound count is marked: {marks(run.dumps['add'])}")
    check(run.dumps["sub"]["scene"] == "glossary" and marks(run.dumps["sub"]) == {}, "a list instead: none")
    check(run.dumps["sub"]["gameData"] == damaged, "nothing repaired on reading")


if __name__ == "__main__":
    main([("ten items on two pages", ten_items_on_two_pages),
          ("few and many items", few_and_many_items),
          ("speech on a tap, and a long equation", speech_on_a_tap_and_a_long_equation),
          ("one voice with read aloud", one_voice_with_read_aloud),
          ("leaving removes the screen and its swipes", leaving_removes_the_screen_and_its_swipes),
          ("a drag across a suspension settles", a_drag_across_a_suspension_settles),
          ("missed marks after a level", missed_marks_after_a_level),
          ("records without or with damaged marks", records_without_or_with_damaged_marks)])
