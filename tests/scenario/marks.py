"""The marks that tell a player where they stand, run headless: the stars under each won
level and the count of won levels on each category, read from the record as it is, and
the ring around the difficulty in force on the Settings screen."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, play_wave  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

HOME = "wait 2700"
CATEGORY = [HOME, "tap start", "wait 1100"]
LEVELS = [*CATEGORY, "tap category1", "wait 700"]
SETTINGS = [HOME, "tap settings", "wait 1000"]
IDS = ["add", "sub", "mul", "div", "expo", "root"]


def category(cid, scores=()):
    scores = (list(scores) + [0] * 10)[:10]
    return {"id": cid, "name": cid, "words": [], "levels": [True] + [s > 0 for s in scores[:9]], "scores": scores}


def record(categories, difficulty="easy"):
    return {"difficulty": difficulty, "isMute": True, "selectedLanguage": "1", "translateTolanguage1": "English",
            "categories": categories}


def stars(d):
    return sorted(o["name"] for o in d["objects"] if re.fullmatch(r"star\d+_\d+", o["name"]))


def progress(d):
    return [obj(d, f"category{i}_progress")["text"] for i in range(1, len(IDS) + 1)]


def stars_at_the_thresholds_edges(exe):
    # Levels 1 and 2 can give 2000, levels 3 to 10 give 1800: two stars from 60 %, three
    # from 90 %. Level 5 is not won; a damaged score counts as none.
    scores = [1199, 1200, 1619, 1620, 0, 1, 1080, 1079, 1800, "x"]
    game = Game(exe)
    game.write_progress(record([category("add", scores), category("sub", [5] * 10)] +
                               [category(c) for c in IDS[2:]]))
    run = game.run([*LEVELS, "dump add", "tap back", "wait 1300", "dump chooser",
                    "tap category2", "wait 700", "dump sub", "quit"])
    add, sub = run.dumps["add"], run.dumps["sub"]
    want = {1: 1, 2: 2, 3: 2, 4: 3, 6: 1, 7: 2, 8: 1, 9: 3}
    check(stars(add) == sorted(f"star{n}_{m}" for n, k in want.items() for m in range(1, k + 1)),
          f"stars {stars(add)}")
    for n, k in want.items():
        level = obj(add, f"level{n}")
        row = [obj(add, f"star{n}_{m}") for m in range(1, k + 1)]
        check(all(level["y"] < s["y"] < level["y"] + 45 for s in row), f"level {n}'s stars under its bubble")
        xs = [s["x"] for s in row]
        check(xs == sorted(xs) and abs(sum(xs) / k - level["x"]) < 0.5, f"level {n}'s stars centred: {xs}")
    check(progress(run.dumps["chooser"]) == ["8/10", "10/10", "0/10", "0/10", "0/10", "0/10"],
          f"won levels per category {progress(run.dumps['chooser'])}")
    # The level chooser is made once: another category's showing has its own stars only.
    check(stars(sub) == sorted(f"star{n}_1" for n in range(1, 11)), f"sub: {stars(sub)}")


def a_relaxed_best_carries_its_tortoise_beside_the_stars(exe):
    # Levels 1 and 3 hold bests set at the relaxed pace; level 2's mark is off, level 4's
    # is on but the level has no score, and the other category has a list that is no list.
    add = {**category("add", [1900, 1200, 300]), "comfort": {"relaxedBest": [True, False, True, True]}}
    game = Game(exe)
    game.write_progress(record([add, {**category("sub", [300]), "comfort": {"relaxedBest": "x"}}] +
                               [category(c) for c in IDS[2:]]))
    run = game.run([*LEVELS, "dump add", "tap back", "wait 1300", "tap category2", "wait 700", "dump sub", "quit"])
    d = run.dumps["add"]
    tortoises = sorted(o["name"] for o in d["objects"] if re.fullmatch(r"tortoise\d+", o["name"]))
    check(tortoises == ["tortoise1", "tortoise3"], f"tortoises {tortoises}")
    for n, k in [(1, 3), (3, 1)]:
        t, last, level = obj(d, f"tortoise{n}"), obj(d, f"star{n}_{k}"), obj(d, f"level{n}")
        check(t["effectiveAlpha"] == 1 and abs(t["y"] - last["y"]) < 1, f"level {n}'s tortoise in the stars' row")
        gap = (t["x"] - t["width"] / 2) - (last["x"] + last["width"] / 2)
        check(0 <= gap <= 4 and t["x"] + t["width"] / 2 < level["x"] + 48,
              f"level {n}'s tortoise right of its last star, within its column: gap {gap}")
    check(not [o for o in run.dumps["sub"]["objects"] if o["name"].startswith("tortoise")],
          "another category's showing has its own marks only")


def a_win_shows_at_the_next_visit(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.wait(2700)
    live.tap("start")
    live.wait(1100)
    live.tap("category1")
    live.wait(700)
    before = live.dump()
    live.tap("level1")
    live.wait(600 + 1100)
    for _ in range(10):
        play_wave(live, settle=7000)  # every bubble popped halfway up, for 10 points
    live.wait(1200)
    won = live.dump()
    live.tap("popup_middle")  # Quit, to the level chooser
    live.wait(1200)
    after = live.dump()
    live.tap("back")
    live.wait(1300)
    chooser = live.dump()
    live.close()
    check(stars(before) == [], f"a fresh record has no stars: {stars(before)}")
    check(won["screen"]["levelScore"] == 1000, f"20 bubbles at 10 points, times five lives: {won['screen']}")
    check(after["scene"] == "levels" and stars(after) == ["star1_1"], f"one star for 1000 of 2000: {stars(after)}")
    check(obj(won, "popup_tortoise")["effectiveAlpha"] == 0 and not objects(after, "tortoise1"),
          "a best set at the normal pace has no tortoise")
    check(progress(chooser)[:2] == ["1/10", "0/10"], f"progress {progress(chooser)}")


def marked(d):
    mark = obj(d, "difficulty_mark")
    if mark["effectiveAlpha"] == 0:
        return None
    on = [n for n in ("easy", "medium", "hard") if (obj(d, n)["x"], obj(d, n)["y"]) == (mark["x"], mark["y"])]
    check(len(on) == 1, f"the ring stands on one bubble: {mark}")
    return on[0]


def settings_mark_follows_the_difficulty_in_force(exe):
    game = Game(exe)
    choices = ("medium", "easy", "hard")
    lines = [*SETTINGS, "dump fresh"]
    for c in choices:  # each choice, then the next showing of the screen
        lines += [f"tap {c}", "wait 100", f"dump chose_{c}", "wait 600", "tap settings", "wait 1000", f"dump shown_{c}"]
    run = game.run(lines + ["quit"])
    fresh = run.dumps["fresh"]
    check(marked(fresh) == "easy" and fresh["globals"]["max_speed"] == 13000, "a fresh record: easy")
    for c in choices:
        check(marked(run.dumps[f"chose_{c}"]) == c, f"the ring moves to {c} as it is chosen")
        check(marked(run.dumps[f"shown_{c}"]) == c, f"and stands on {c} at the next showing")
    restarted = game.run([*SETTINGS, "dump d", "quit"]).dumps["d"]
    check(marked(restarted) == "hard", f"after a restart, the saved choice: {marked(restarted)}")
    # A stored difficulty that names none of the three leaves medium's rise time in force.
    odd = Game(exe)
    odd.write_progress(record([category(c) for c in IDS], difficulty="extreme"))
    d = odd.run([*SETTINGS, "dump d", "quit"]).dumps["d"]
    check(d["globals"]["max_speed"] == 10000 and marked(d) == "medium", f"unknown difficulty: {marked(d)}")


def settings_mark_waits_for_the_difficulty_step(exe):
    # With two translation languages the translation step comes first; the ring belongs
    # to the difficulty step and shows with it.
    game = Game(exe)
    rec = record([category(c) for c in IDS], difficulty="hard")
    rec["translateTolanguage2"] = "Español"
    game.write_progress(rec)
    run = game.run([*SETTINGS, "dump ask", "tap translation2", "wait 600", "dump d", "quit"])
    check(marked(run.dumps["ask"]) is None and run.dumps["ask"]["screen"] == {"group": "translation"},
          "no ring over the translation step")
    check(marked(run.dumps["d"]) == "hard", "the ring on the difficulty step")


main([
    ("stars at the thresholds' edges", stars_at_the_thresholds_edges),
    ("a relaxed best carries its tortoise beside the stars", a_relaxed_best_carries_its_tortoise_beside_the_stars),
    ("a win shows at the next visit", a_win_shows_at_the_next_visit),
    ("the Settings mark follows the difficulty in force", settings_mark_follows_the_difficulty_in_force),
    ("the Settings mark waits for the difficulty step", settings_mark_waits_for_the_difficulty_step),
])
