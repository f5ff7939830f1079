"""The demo (--demo), run headless: ten minutes of play by itself without a fault line,
saving nothing, and ended by the first real touch or key with the player's record and
the home screen back."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, screen  # noqa: E402
from scenario import Game, check, main  # noqa: E402

FAULT_WORDS = ("ERROR", "WARNING", "error", "cannot", "could not")


def progress_bytes(game):
    with open(game.progress_path(), "rb") as f:
        return f.read()


def ten_minutes(exe):
    g = Game(exe)
    live = Live(exe, g.docs, "--demo", seed=11)
    live.wait(2700)
    d = live.dump()
    saved = progress_bytes(g)
    stamp = os.stat(g.progress_path()).st_mtime_ns
    check(any(line.startswith("demo:") for line in d["console"]), "the demo says it is on")
    scenes, popups, levels, selections, slots_pressed = set(), set(), set(), 0, 0
    for _ in range(600):  # ten minutes, a look every second
        live.wait(1000)
        d = live.dump()
        scenes.add(d["scene"])
        if d["scene"] == "game":
            s = screen(d)
            levels.add(d["globals"]["level_no"])
            popups.add(s["popup"])
            selections += s["selectionActive"]
    check({"home", "category", "levels", "game"} <= scenes, f"it goes round the screens: {scenes}")
    check({"win", "lose"} & popups, f"it plays levels to their end: {popups}")
    check(len(levels) >= 2 and selections > 0, f"several levels, with bubbles selected: {levels}")
    faults = [line for line in d["console"] if any(w in line for w in FAULT_WORDS)]
    check(not faults, f"no fault line: {faults[:3]}")
    check(progress_bytes(g) == saved and os.stat(g.progress_path()).st_mtime_ns == stamp,
          "nothing was saved")
    views = [h["url"] for h in d["analytics"] if "t=appview" in h["url"] and "sc=end" not in h["url"]]
    check(views == [], f"the demo sends no screen views: {views}")

    live.send("tap 240 160", "wait 600")
    d = live.dump()
    check(d["scene"] == "home", f"the touch leaves the player on home: {d['scene']}")
    check("demo: ended by the player" in d["console"], "the demo says it ended")
    check(d["analytics"][-1]["url"].endswith("cd=Home"), "the player's own showing of home is sent")
    check(d["gameData"] == json.loads(saved), "the player's record is back, every level as it was")
    live.wait(10000)
    d = live.dump()
    check(d["scene"] == "home" and d["alert"] is None, "and the demo does not start again")
    live.close()
    check(progress_bytes(g) == saved, "nothing saved after it ended either")


def first_input_ends_it(exe):
    # (what the player does, the demo's time before it)
    for action, after in [("tap 240 160", 5000), ("key space", 20000), ("touch began 400 300", 40000)]:
        g = Game(exe)
        live = Live(exe, g.docs, "--demo", seed=4)
        live.wait(2700 + after)
        before = live.dump()
        live.send(action, "wait 700")
        d = live.dump()
        check(d["scene"] == "home", f"{action} after {after} ms ({before['scene']}): home, not {d['scene']}")
        check("demo: ended by the player" in d["console"], f"{action}: the demo ended")
        check(all(t["group"] != "main" for t in d["tweens"]), f"{action}: no bubble rises on")
        check(d["gameData"] == json.loads(progress_bytes(g)), f"{action}: the player's record is back")
        # The touch or key did nothing else: home is not left, no alert.
        live.send("touch ended 400 300", "wait 1000")
        d = live.dump()
        check(d["scene"] == "home" and d["alert"] is None, f"{action}: the player stays on home")
        live.close()


if __name__ == "__main__":
    main([("ten minutes of demo", ten_minutes), ("the first input ends it", first_input_ends_it)])
