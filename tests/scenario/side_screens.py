"""The settings, statistics and credits screens, run headless."""
import copy
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import WAVE_START, Live, play_wave  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "..", "res")
HOME = "wait 2700"  # the splash, the hand-over and the home screen's fade-in
SETTINGS = [HOME, "tap settings", "wait 1000"]  # its fade out, the change and the slide in
STATS = [HOME, "tap stat", "wait 1200"]
LEVELS = 10


def views(dump, screen):
    return [h for h in dump["analytics"] if h["url"].endswith("&cd=" + screen)]


def resources_with(game, category_list):
    """A resource folder that is the game's own but for the category list."""
    root = os.path.join(game.work, "res")
    if os.path.isdir(root):
        return root
    os.makedirs(os.path.join(root, "res_algebra"))
    for entry in os.listdir(RES):
        if entry != "res_algebra":
            os.symlink(os.path.abspath(os.path.join(RES, entry)), os.path.join(root, entry))
    for entry in os.listdir(os.path.join(RES, "res_algebra")):
        if entry != "Categories_algebra.xml":
            os.symlink(os.path.abspath(os.path.join(RES, "res_algebra", entry)), os.path.join(root, "res_algebra", entry))
    with open(os.path.join(HERE, "fixtures", category_list)) as f, \
            open(os.path.join(root, "res_algebra", "Categories_algebra.xml"), "w") as out:
        out.write(f.read())
    return root


def record(*scores, names=None):
    """A progress record with one category per list of scores (padded with zeros)."""
    names = names or [f"Category {i + 1}" for i in range(len(scores))]
    cats = [{"name": names[i], "id": f"c{i + 1}", "levels": [True] + [False] * 9,
             "scores": (list(s) + [0] * LEVELS)[:LEVELS], "words": []} for i, s in enumerate(scores)]
    return {"difficulty": "easy", "isMute": False, "selectedLanguage": "1", "translateTolanguage1": "English",
            "categories": cats}


def shown(dump, name):
    return obj(dump, name)["effectiveAlpha"] > 0


# --- settings -----------------------------------------------------------------

def difficulty_saved_and_read_at_start(exe):
    game = Game(exe)
    run = game.run(SETTINGS + ["dump d", "screenshot settings.png", "tap hard", "tap hard", "wait 100", "dump leaving",
                               "wait 600", "dump home", "quit"])
    d, leaving, home = run.dumps["d"], run.dumps["leaving"], run.dumps["home"]
    check(d["scene"] == "Settings" and d["screen"] == {"group": "difficulty"}, f"the difficulty step {d['screen']}")
    labels = [obj(d, n + "_label")["text"] for n in ("easy", "medium", "hard")]
    check(labels == ["Easy", "Medium", "Hard"], f"labels {labels}")
    xs = [obj(d, n)["x"] for n in ("easy", "medium", "hard")]
    check(xs[0] < xs[1] < xs[2] and obj(d, "medium")["x"] == 240, f"side by side, easy on the left: {xs}")
    butterflies = [o for o in d["objects"] if o.get("file", "").endswith("bt.png")]
    check(len(butterflies) == 2 and all(xs[i] < butterflies[i]["x"] < xs[i + 1] for i in range(2)),
          "a butterfly between neighbouring bubbles")
    check(not objects(d, "back") and not objects(d, "translation1"), "no back button, no translation step")
    check(len(views(d, "Settings")) == 1, "one Settings view")
    # The choice is saved at once; the speed of a level already set stays until a
    # category or level is chosen again.
    check(leaving["globals"]["max_speed"] == 7000 and game.progress()["difficulty"] == "hard", "hard saved at once")
    check(leaving["globals"]["speed_bubble"] == d["globals"]["speed_bubble"], "speed_bubble unchanged")
    check(home["scene"] == "home" and len(views(home, "Home")) == 2, "home once more, though hard was tapped twice")
    again = game.run([HOME, "dump d", "quit"]).dumps["d"]
    check(again["globals"]["max_speed"] == 7000, "a restart reads the saved difficulty")


def privacy_link(exe):
    d = Game(exe).run(SETTINGS + ["tap privacy", "dump d", "quit"]).dumps["d"]
    check(obj(d, "privacy")["text"] == "Privacy Policy", "the link's text")
    check(d["urls"] == ["https://www.brightfen.example/mobile-apps-privacy-policy/"], f"urls {d['urls']}")
    check(d["scene"] == "Settings", "the link does not leave the screen")


def translation_step(exe):
    game = Game(exe)
    res = resources_with(game, "categories_two_translations.xml")
    run = game.run(SETTINGS + ["dump d", "screenshot translation.png", "tap easy", "tap translation2", "wait 100",
                               "dump moving", "wait 500", "dump chosen", "tap medium", "wait 600",
                               "tap settings", "wait 1000", "dump again", "quit"], "--resources", res)
    d, moving, chosen, again = (run.dumps[k] for k in ("d", "moving", "chosen", "again"))
    check(d["screen"] == {"group": "translation"}, f"the translation step first {d['screen']}")
    check([obj(d, f"translation{i}_label")["text"] for i in (1, 2)] == ["English", "Español"], "stored names")
    check(not objects(d, "translation3"), "two bubbles")
    check(not shown(d, "easy"), "the difficulty group waits hidden")
    butterflies = [o for o in d["objects"] if o.get("file", "").endswith("bt.png") and o["effectiveAlpha"] > 0]
    check(len(butterflies) == 1 and butterflies[0]["x"] == 240, "one butterfly, centred")
    # The hidden easy bubble took no tap; translation 2 was chosen and saved.
    check(moving["globals"]["max_speed"] == d["globals"]["max_speed"], "easy not chosen")
    check(game.progress()["selectedLanguage"] == "2", "selectedLanguage saved as the text 2")
    t1, e1 = obj(moving, "translation1"), obj(moving, "easy")
    check(t1["y"] < obj(d, "translation1")["y"] and t1["effectiveAlpha"] < 1, "the translation group leaves upwards")
    check(e1["y"] > 160 and e1["effectiveAlpha"] == 1, "the difficulty group slides in from below")
    check(chosen["screen"] == {"group": "difficulty"} and obj(chosen, "easy")["y"] == 160, "difficulty at rest")
    check(not shown(chosen, "translation1"), "the translation group gone")
    check(again["screen"] == {"group": "translation"} and shown(again, "translation1"), "asked again next time")
    check(game.progress()["difficulty"] == "medium", "then the difficulty")
    three = Game(exe)
    d = three.run(SETTINGS + ["dump d", "quit"],
                  "--resources", resources_with(three, "categories_three_translations.xml")).dumps["d"]
    check([obj(d, f"translation{i}_label")["text"] for i in (1, 2, 3)] == ["English", "Español", "Português"],
          "three bubbles")
    check(len([o for o in d["objects"] if o.get("file", "").endswith("bt.png") and o["effectiveAlpha"] > 0]) == 2,
          "two butterflies")


# --- statistics -----------------------------------------------------------------

def stats_empty(exe):
    game = Game(exe)
    run = game.run(STATS + ["dump d", "screenshot stats_empty.png", "tap back", "wait 300", "dump leaving",
                            "wait 400", "dump home", "quit"])
    d, leaving, home = run.dumps["d"], run.dumps["leaving"], run.dumps["home"]
    check(d["scene"] == "stat" and d["screen"]["rows"] == 0, f"no rows {d['screen']}")
    check(obj(d, "stats_title")["text"] == "High Score" and shown(d, "no_record"), "title and the empty message")
    check(obj(d, "no_record")["text"] == "No Record Found", "the empty message's text")
    check(not any(shown(d, f"column{i}") for i in range(1, 11)), "columns hidden")
    check(shown(d, "back") and not objects(d, "stats_row1"), "the back button, no row")
    check(len(views(d, "Stats")) == 1, "one Stats view")
    check(leaving["scene"] == "stat" and 0 < obj(leaving, "back")["effectiveAlpha"] < 1, "fading out over 500 ms")
    check(home["scene"] == "home", "then home")


def stats_rows(exe):
    game = Game(exe)
    game.write_progress(record([], [120, 45], [], names=["Empty", "Two\nscores", "None"]))
    run = game.run(STATS + ["dump d", "tap back", "wait 1200", "tap stat", "wait 1200", "dump again", "quit"])
    d, again = run.dumps["d"], run.dumps["again"]
    check(d["screen"]["rows"] == 1 and not d["screen"]["scrolling"], f"one fixed row {d['screen']}")
    check(obj(d, "stats_row1_name")["text"] == "Two scores", "the name with its line break as a space")
    cells = [obj(d, f"stats_row1_cell{i}")["text"] for i in range(1, 11)]
    check(cells == ["120", "45"] + ["N/A"] * 8, f"cells {cells}")
    check(all(shown(d, f"column{i}") for i in range(1, 11)) and not shown(d, "no_record"), "columns shown")
    columns = [obj(d, f"column{i}")["x"] for i in range(1, 11)]
    check(all(abs(b - a - 35) < 0.01 for a, b in zip(columns, columns[1:])), "columns 35 points apart")
    check(all(abs(obj(d, f"stats_row1_cell{i}")["x"] - columns[i - 1]) < 0.01 for i in range(1, 11)),
          "each cell under its column")
    # Rebuilt on the next showing, not added to.
    check(again["screen"]["rows"] == 1 and not objects(again, "stats_row2"), "the same one row again")
    check(len(views(again, "Stats")) == 2, "one view per showing")


def stats_scrolling(exe):
    five = Game(exe)
    five.write_progress(record(*[[10 * (i + 1)] for i in range(5)]))
    d = five.run(STATS + ["dump d", "quit"]).dumps["d"]
    check(d["screen"]["rows"] == 5 and not d["screen"]["scrolling"], f"five fixed rows {d['screen']}")
    tops = [obj(d, f"stats_row{i}_name")["y"] for i in range(1, 6)]
    check(all(abs(b - a - 29) < 0.01 for a, b in zip(tops, tops[1:])), f"rows 24 high, 5 apart: {tops}")

    game = Game(exe)
    game.write_progress(record(*[[100 * (i + 1) + j for j in range(i + 1)] for i in range(9)]))
    run = game.run(STATS + ["dump top", "screenshot stats_scroll.png", "drag 240 230 240 150 400", "wait 1500",
                            "dump dragged", "screenshot stats_dragged.png", "wheel 240 200 1", "wait 400",
                            "dump wheeled", "wheel 240 200 50", "wait 400", "dump back_up",
                            "wheel 240 30 -1", "wait 400", "dump title", "quit"])
    top, dragged, wheeled, back_up, title = (run.dumps[k] for k in ("top", "dragged", "wheeled", "back_up", "title"))
    check(top["screen"]["rows"] == 9 and top["screen"]["scrolling"], f"nine scrolling rows {top['screen']}")
    check(obj(top, "stats_scroll")["visible"], "the list shown")
    y0 = obj(top, "stats_row1_name")["y"]
    moved = dragged["screen"]["scrollY"]
    check(moved < -60 and abs(obj(dragged, "stats_row1_name")["y"] - (y0 + moved)) < 0.5, f"dragged by {moved}")
    check(abs(wheeled["screen"]["scrollY"] - (moved + 40)) < 0.5, f"a notch back up {wheeled['screen']}")
    check(back_up["screen"]["scrollY"] == 0, "the wheel stops at the top")
    check(title["screen"]["scrollY"] == 0, "the wheel over the title scrolls nothing")
    # Scrolled to the end, the last row is still in sight.
    end = game.run(STATS + ["wheel 240 200 -100", "wait 600", "dump d", "quit"]).dumps["d"]
    last, scroll = obj(end, "stats_row9_name"), obj(end, "stats_scroll")
    check(scroll["y"] - scroll["height"] / 2 <= last["y"] <= scroll["y"] + scroll["height"] / 2,
          f"the last row in view at the end: row {last['y']}, list {scroll['y']}±{scroll['height'] / 2}")


def stats_names_not_localised(exe):
    game = Game(exe)
    game.write_progress(record([50], [60], names=["Addition", "Square\nRoot"]))
    d = game.run(STATS + ["dump d", "quit"], "--lang", "es-ES").dumps["d"]
    check([obj(d, f"stats_row{i}_name")["text"] for i in (1, 2)] == ["Addition", "Square Root"], "names as stored")
    check(obj(d, "stats_title")["text"] != "High Score", "the title is localised")


def stats_keeps_what_memory_holds(exe):
    # The desktop simulator mutes at start without saving; opening the statistics
    # screen must not replace the record in memory with the file's (nor rebuild it).
    game = Game(exe)
    run = game.run([HOME, "dump before", "tap stat", "wait 1200", "dump after", "quit"], "--simulator")
    before, after = run.dumps["before"], run.dumps["after"]
    check(before["gameData"]["isMute"] is True, "the simulator's muted start")
    check(after["gameData"] == before["gameData"], "the record in memory unchanged by the statistics screen")


# --- credits ----------------------------------------------------------------------

def credits_every_visit(exe):
    # The home screen fades out over 200 ms, the change takes 20, the image fades in over 200.
    run = Game(exe).run([HOME, "tap credits", "wait 300", "dump first", "wait 300", "dump shown",
                         "screenshot credits.png", "tap back", "wait 100", "dump leaving", "wait 500", "dump home",
                         "tap credits", "wait 300", "dump second", "wait 300", "dump second_shown", "quit"])
    first, shown_, leaving, home, second, second_shown = (
        run.dumps[k] for k in ("first", "shown", "leaving", "home", "second", "second_shown"))
    image = obj(shown_, "credit_image")
    check((image["x"], image["y"], image["width"], image["height"]) == (240, 160, 330, 224), f"image {image}")
    check(image["file"] == "res_algebra/images/credit.png", "the edition's credits image")
    check(obj(first, "credit_image")["effectiveAlpha"] < 1 == image["effectiveAlpha"], "fades in")
    check(0 < obj(leaving, "credit_image")["effectiveAlpha"] < 1 and leaving["scene"] == "credit", "fades out")
    check(home["scene"] == "home", "then home")
    check(second["scene"] == "credit" and obj(second, "credit_image")["effectiveAlpha"] < 1, "fades in again")
    check(obj(second_shown, "credit_image")["effectiveAlpha"] == 1, "and is shown")
    check(len(views(shown_, "credits")) == 1 and len(views(second_shown, "credits")) == 2, "one view per visit")

# From the play screen's pause or win popup back to home: Quit, then back on the level
# chooser and back on the category chooser.
TO_HOME = ["tap popup_middle", "wait 1300", "tap back", "wait 1300", "tap back", "wait 1300"]


def after_play(exe):
    """A level's values set by play, then the difficulty changed; a score won since the
    last visit to the statistics."""
    game = Game(exe)
    live = Live(exe, game.docs)
    live.send(HOME, "tap stat", "wait 1200")
    before = live.dump()
    live.send("tap back", "wait 1200", "level add 7", f"wait {WAVE_START}")
    playing = live.dump()
    check(playing["globals"]["speed_bubble"] == playing["globals"]["max_speed"] / 2, "level 7 at half speed")
    live.send("tap pause", "wait 1200", "tap popup_right", "wait 1300", "tap back", "wait 1300", "tap back", "wait 1300", "tap settings",
              "wait 600", "tap hard", "wait 800")
    chosen = live.dump()
    check(chosen["scene"] == "home" and chosen["globals"]["max_speed"] == 7000, f"hard chosen: {chosen['scene']}")
    check(chosen["globals"]["speed_bubble"] == playing["globals"]["speed_bubble"],
          "level 7's speed stays until a category or level is chosen")
    live.send("level add 1", f"wait {WAVE_START}")
    for _ in range(10):
        play_wave(live)
    live.send("wait 1200", *TO_HOME, "tap stat", "wait 1200")
    after = live.dump()
    live.close()
    check(before["screen"]["rows"] == 0 and shown(before, "no_record"), "nothing recorded at first")
    check(after["scene"] == "stat" and after["screen"]["rows"] == 1, f"the won level listed: {after['screen']}")
    best = game.progress()["categories"][0]["scores"][0]
    check(best > 0 and obj(after, "stats_row1_cell1")["text"] == str(best), f"its best score {best} shown")


main([
    ("difficulty_saved_and_read_at_start", difficulty_saved_and_read_at_start),
    ("privacy_link", privacy_link),
    ("translation_step", translation_step),
    ("stats_empty", stats_empty),
    ("stats_rows", stats_rows),
    ("stats_scrolling", stats_scrolling),
    ("stats_names_not_localised", stats_names_not_localised),
    ("stats_keeps_what_memory_holds", stats_keeps_what_memory_holds),
    ("credits_every_visit", credits_every_visit),
    ("after_play", after_play),
])
