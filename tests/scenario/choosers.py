"""The way to a level, run headless: the category chooser and its pages, the level chooser
and its padlocks, and the request for the play screen."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import WAVE_START, Live, answer_wrong, play_wave  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

HOME = "wait 2700"              # the splash, the hand-over and the home screen
CATEGORY = [HOME, "tap start", "wait 1100"]  # the home fade, the change, the start page sliding in
GAP_Y = 95                      # between the first two rows of bubbles: the background takes the touch

IDS = ["add", "sub", "mul", "div", "expo", "root"]


def category(cid, name="", open_levels=1):
    return {"id": cid, "name": name or cid, "words": [],
            "levels": [n < open_levels for n in range(10)], "scores": [0] * 10}


def record(categories, difficulty="easy"):
    return {"difficulty": difficulty, "isMute": False, "selectedLanguage": "1",
            "translateTolanguage1": "English", "categories": categories}


def game_with(categories, difficulty="easy"):
    g = Game(EXE)
    g.write_progress(record(categories, difficulty))
    return g


def locks(d):
    return sorted(int(o["name"][4:]) for o in d["objects"] if o["name"].startswith("lock"))


def asked_for_game(d):
    return d["scene"] == "game"


def shown(d, screen):
    return [h for h in d["analytics"] if h["url"].endswith("cd=" + screen)]


def category_chooser(exe):
    run = Game(exe).run([HOME, "tap start", "wait 780", "dump sliding", "wait 400", "dump d",
                         f"drag 100 {GAP_Y} 400 {GAP_Y} 300", "wait 450", "dump right",
                         f"drag 400 {GAP_Y} 60 {GAP_Y} 300", "wait 450", "dump left", "quit"])
    sliding, d = run.dumps["sliding"], run.dumps["d"]
    check(d["scene"] == "category" and d["screen"] == {"page": 1, "pages": 1}, f"screen {d['screen']}")
    names = [obj(d, f"category{i}_label")["text"] for i in range(1, 7)]
    check(names == ["Addition", "Subtraction", "Multiplication", "Division", "Exponents", "Square Root"], names)
    check(not objects(d, "category7"), "six categories")
    spots = [(obj(d, f"category{i}")["x"], obj(d, f"category{i}")["y"]) for i in range(1, 7)]
    check([x for x, _ in spots[:4]] == [60, 180, 300, 420] and spots[4] == (60, spots[0][1] + 90),
          f"rows of four, 120 and 90 points apart: {spots}")
    check(all((obj(d, f"category{i}")["width"], obj(d, f"category{i}")["height"]) == (75, 71) for i in range(1, 7)),
          "75 x 71 bubbles")
    check(obj(sliding, "category1")["y"] > spots[0][1] + 5, "the start page slides in from below")
    dots = objects(d, "dot1") + objects(d, "dot2")
    check(len(dots) == 1 and abs(dots[0]["x"] - 240) < 0.5 and abs(dots[0]["y"] - 300) < 0.5, f"one dot {dots}")
    check(obj(d, "back")["alpha"] == 1 and abs(obj(d, "back")["x"] - 450) < 1, "the back button bottom right")
    check(len(shown(d, "category")) == 1, "one showing tracked")
    check(d["globals"]["Area_No"] == 1, "Area_No")
    for name in ("right", "left"):
        s = run.dumps[name]
        check(s["screen"]["page"] == 1 and s["globals"]["Area_No"] == 1, f"one page: the {name} swipe settles")
        check(obj(s, "category1")["x"] == 60, f"settled back after the {name} swipe")
    # Chinese: the names come from the category table.
    zh = Game(exe).run([*CATEGORY, "dump d", "quit"], "--lang", "zh-Hans").dumps["d"]
    zh_names = [obj(zh, f"category{i}_label")["text"] for i in range(1, 7)]
    check(all(n and n not in names and not n.isascii() for n in zh_names), f"Chinese names {zh_names}")


def release_off_a_bubble(exe):
    run = Game(exe).run([*CATEGORY, "touch began 60 50", "touch moved 150 95", "touch ended 240 95",
                         "wait 100", "dump off", "tap category2", "wait 600", "dump on", "quit"])
    off, on = run.dumps["off"], run.dumps["on"]
    g = off["globals"]
    check(g["category_no"] == 1 and "CurrentCategory" not in g and g["speed_bubble"] == 10000,
          f"began sets category_no only: {g.get('category_no')}, {g.get('CurrentCategory')}, {g['speed_bubble']}")
    check(off["scene"] == "category" and off["screen"]["page"] == 1, "the screen stays, the page too")
    g = on["globals"]
    check(on["scene"] == "levels" and g["category_no"] == 2 and g["CurrentCategory"] == "sub"
          and g["speed_bubble"] == g["max_speed"] == 13000, f"chosen on release: {on['scene']}, {g}")



def a_drag_across_a_suspension_settles(exe):
    run = Game(exe).run([*CATEGORY, f"touch began 300 {GAP_Y}", f"touch moved 200 {GAP_Y}", "suspend", "resume",
                         f"touch ended 200 {GAP_Y}", "wait 500", "dump d", "quit"])
    d = run.dumps["d"]
    check(obj(d, "category1")["x"] == 60 and d["screen"]["page"] == 1, f"the page at rest: {obj(d, 'category1')}")

def thirteen_categories(exe):
    cats = [category(IDS[i % 6] if i < 6 else f"extra_{i + 1}", f"Extra\n{i + 1}") for i in range(13)]
    game = game_with(cats)
    drag = lambda x1, x2: f"drag {x1} {GAP_Y} {x2} {GAP_Y} 300"  # noqa: E731
    run = game.run([*CATEGORY, "dump start",
                    drag(400, 360), "wait 450", "dump d40",
                    drag(400, 359), "wait 450", "dump d41",
                    drag(100, 400), "wait 450", "dump back",
                    drag(100, 440), "wait 450", "dump past_start",
                    drag(400, 100), "wait 450", drag(400, 60), "wait 450", "dump past_end",
                    "touch began 100 95", "wait 50", "touch moved 250 95", "wait 50", "touch moved 400 95",
                    "touch cancelled 400 95", "wait 450", "dump cancelled_back",
                    f"drag 420 140 100 {GAP_Y} 300", "wait 450", "dump on_button",
                    drag(400, 100), "wait 450", "tap category13", "wait 600", f"drag 100 {GAP_Y} 400 {GAP_Y} 300", "wait 300", "dump levels",
                    "tap back", "wait 1300", "dump again", "quit"])
    d = run.dumps
    s = d["start"]
    check(s["screen"] == {"page": 1, "pages": 2}, f"two pages {s['screen']}")
    check(len(objects(s, "dot1")) == 1 and len(objects(s, "dot2")) == 1 and not objects(s, "dot3"), "two dots")
    check(obj(s, "page2") and obj(s, "category13")["x"] == 60 + 500, "the thirteenth waits on page 2")
    check(obj(s, "category12")["x"] == 420 and obj(s, "category12")["y"] == obj(s, "category1")["y"] + 180,
          "twelve on page 1")
    check(obj(s, "category7_label")["text"] == "Extra 7", "a name no language has: the stored name, on one line")
    check(d["d40"]["screen"]["page"] == 1 and obj(d["d40"], "category1")["x"] == 60, "40 points settle back")
    d41 = d["d41"]
    check(d41["screen"]["page"] == 2 and d41["globals"]["Area_No"] == 2, "41 points change the page")
    c13, c1 = obj(d41, "category13"), obj(s, "category1")
    check((c13["x"], c13["y"]) == (c1["x"], c1["y"]), f"the thirteenth alone at the top left: {c13}")
    check(obj(d["back"], "category1")["x"] == 60 and d["back"]["globals"]["Area_No"] == 1, "swiped back")
    ps = d["past_start"]
    check(ps["screen"]["page"] == 1 and ps["globals"]["Area_No"] == 1 and obj(ps, "category1")["x"] == 60,
          "a rightward swipe on the first page settles")
    pe = d["past_end"]
    check(pe["screen"]["page"] == 2 and pe["globals"]["Area_No"] == 2 and obj(pe, "category13")["x"] == 60,
          "a leftward swipe on the last page settles")
    cb = d["cancelled_back"]
    check(cb["screen"]["page"] == 1 and cb["globals"]["Area_No"] == 1 and obj(cb, "category1")["x"] == 60,
          "a cancelled long drag changes the page and settles")
    ob = d["on_button"]
    check(ob["screen"]["page"] == 1 and obj(ob, "category1")["x"] == 60 and ob["scene"] == "category",
          "a touch begun on a bubble moves no page")
    check(ob["globals"]["category_no"] == 8 and "CurrentCategory" not in ob["globals"], "and chooses nothing")
    lv = d["levels"]
    check(lv["scene"] == "levels" and lv["globals"]["CurrentCategory"] == "extra_13", "the thirteenth chosen")
    check(not objects(lv, "page1") and not objects(lv, "category1") and lv["globals"]["Area_No"] == 2,
          f"no page moves once the chooser is left: {[o['name'] for o in objects(lv, 'page1')]}, "
          f"{lv['globals']['Area_No']}")
    again = d["again"]
    check(again["scene"] == "category" and again["screen"] == {"page": 1, "pages": 2}
          and again["globals"]["Area_No"] == 1 and obj(again, "category1")["x"] == 60,
          "the chooser opens on page 1 again")


def fresh_levels(exe):
    run = game_with([category(c) for c in IDS], "medium").run(
        [*CATEGORY, "tap category1", "wait 600", "dump d",
         *[line for n in (3, 6, 7, 10) for line in (f"tap level{n}", f"dump tap{n}")],
         "wait 600", "dump stays", "tap level1", "wait 100", "dump leaving", "wait 600", "dump asked", "quit"])
    d = run.dumps["d"]
    check(d["scene"] == "levels" and d["screen"] == {"levelTable": [True] + [False] * 9}, f"{d['screen']}")
    check(locks(d) == list(range(2, 11)), f"nine padlocks {locks(d)}")
    labels = [obj(d, f"level{n}_label")["text"] for n in range(1, 11)]
    check(labels == [f"Level {n}" for n in range(1, 11)], labels)
    spots = [(obj(d, f"level{n}")["x"], obj(d, f"level{n}")["y"]) for n in range(1, 11)]
    want = [(96 * ((n - 1) % 4 + 1), 80 * ((n - 1) // 4 + 1)) for n in range(1, 11)]
    check(all(abs(a - c) < 0.5 and abs(b - e) < 0.5 for (a, b), (c, e) in zip(spots, want)), f"grid {spots}")
    lock = obj(d, "lock2")
    check((lock["width"], lock["height"]) == (29, 41) and abs(lock["x"] - 192) < 0.5, f"padlock over its bubble {lock}")
    check(obj(d, "glossary")["x"] == obj(d, "back")["x"] - 59, "glossary left of back, 15 points apart")
    check(len(shown(d, "levels")) == 1, "the showing tracked")
    for n, speed in ((3, 10000), (6, 10000), (7, 5000), (10, 5000)):
        g = run.dumps[f"tap{n}"]["globals"]
        check(g["level_no"] == n and g["speed_bubble"] == speed, f"level {n}: {g['level_no']}, {g['speed_bubble']}")
    stays = run.dumps["stays"]
    check(stays["scene"] == "levels" and obj(stays, "level1")["y"] == 80 and not asked_for_game(stays),
          "a locked level leaves the screen where it is")
    leaving, asked = run.dumps["leaving"], run.dumps["asked"]
    check(obj(leaving, "level1")["y"] < 80 and obj(leaving, "back")["alpha"] == 0
          and obj(leaving, "glossary")["alpha"] == 0, "an open level slides the view up, the buttons hidden")
    check(asked["globals"]["level_no"] == 1 and asked["globals"]["speed_bubble"] == 10000 and asked_for_game(asked),
          "and asks for the play screen")


def an_open_late_level_starts_at_half_speed(exe):
    d = game_with([category("add", open_levels=7)], "medium").run(
        [*CATEGORY, "tap category1", "wait 600", "tap level7", "wait 700", "dump d", "quit"]).dumps["d"]
    g = d["globals"]
    check(g["level_no"] == 7 and g["speed_bubble"] == 5000 and asked_for_game(d), f"level 7 started: {g}")


def padlocks_follow_the_category(exe):
    cats = [category("add", open_levels=3), category("sub", open_levels=5)]
    run = game_with(cats).run([*CATEGORY, "tap category1", "wait 600", "dump add", "tap back", "wait 1300",
                               "dump cat", "tap category2", "wait 600", "dump sub", "tap glossary", "wait 700",
                               "dump glossary", "quit"])
    add, sub = run.dumps["add"], run.dumps["sub"]
    check(locks(add) == list(range(4, 11)), f"add: {locks(add)}")
    check(run.dumps["cat"]["scene"] == "category", "back to the category chooser")
    check(locks(sub) == list(range(6, 11)) and sub["globals"]["CurrentCategory"] == "sub", f"sub: {locks(sub)}")
    check(sub["screen"]["levelTable"] == [True] * 5 + [False] * 5, "levelTable follows the category")
    check(len(shown(sub, "levels")) == 2, "each showing tracked")
    gl = run.dumps["glossary"]
    check(gl["scene"] == "glossary", "the glossary button leads to the glossary")


def simulator(exe):
    run = Game(exe).run([*CATEGORY, "tap category3", "wait 600", "dump d", "tap level10", "wait 700", "dump go",
                         "quit"], "--simulator")
    d, go = run.dumps["d"], run.dumps["go"]
    check(locks(d) == [], f"no padlocks in the simulator: {locks(d)}")
    g = go["globals"]
    check(g["level_no"] == 10 and g["speed_bubble"] == g["max_speed"] / 2 and asked_for_game(go),
          f"a locked level starts: {g}")



def a_level_asked_for_while_the_play_screen_goes(exe):
    """A level started while the play screen fades out (Quit from the pause, Home from the
    lose popup) gets a play screen of its own, not the one that is going."""
    for way in ("quit", "home"):
        live = Live(exe, Game(exe).docs)
        live.start_level("add", 1)
        if way == "quit":
            live.tap("pause")
            live.wait(600)
        else:
            live.wait(2000)
            answer_wrong(live, 1, 5)
            live.wait(1200)
        d = live.dump()
        check(d["screen"]["popup"] == ("pause" if way == "quit" else "lose"), f"{way}: {d['screen']['popup']}")
        live.tap("popup_right")
        live.wait(30)
        live.send("level add 2")
        live.wait(WAVE_START + 300)
        d = live.dump()
        live.close()
        s = d["screen"]
        check(d["scene"] == "game" and d["globals"]["level_no"] == 2, f"{way}: {d['scene']}, {d['globals']['level_no']}")
        check(s["popup"] is None and not s["paused"] and s["lives"] == 5 and s["levelActive"],
              f"{way}: a fresh level 2 plays: {s}")

def whole_loop(exe):
    """home, start, a category, level 1, the play screen, a win, "Quit", the level chooser."""
    game = Game(exe)
    live = Live(exe, game.docs, seed=5)
    # The level chooser slides up over 500 ms before the play screen starts.
    live.send(*CATEGORY, "tap category1", "wait 600", "tap level1", f"wait {WAVE_START + 500}")
    for _ in range(10):
        play_wave(live)
    live.wait(1200)  # the win popup fades in
    won = live.dump()
    check(won["scene"] == "game" and won["screen"]["popup"] == "win", f"level 1 won: {won['screen']}")
    live.tap("popup_middle")  # Quit
    live.wait(1500)
    d = live.dump()
    live.close()
    check(d["scene"] == "levels", f"back on the level chooser: {d['scene']}")
    check(locks(d) == list(range(3, 11)), f"level 2's padlock gone: {locks(d)}")


if __name__ == "__main__":
    EXE = sys.argv[1]
    main([("category chooser", category_chooser), ("release off a bubble", release_off_a_bubble),
          ("a drag across a suspension settles", a_drag_across_a_suspension_settles),
          ("thirteen categories", thirteen_categories), ("fresh levels", fresh_levels),
          ("an open late level starts at half speed", an_open_late_level_starts_at_half_speed),
          ("padlocks follow the category", padlocks_follow_the_category), ("simulator", simulator),
          ("whole loop", whole_loop),
          ("a level asked for while the play screen goes", a_level_asked_for_while_the_play_screen_goes)])
