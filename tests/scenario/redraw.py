"""Drawing only what changed gives the very pixels of a full redraw: scripted sequences
run headless with every partly redrawn frame drawn again whole and compared (the canvas
reports any pixel that differs on the console)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Game, check, main  # noqa: E402

os.environ["FROTHWELL_CHECK_REDRAW"] = "1"

SEQUENCES = {
    "splash and home": ["wait 2000", "wait 4000"],
    "sound toggle": ["wait 3000", "tap sound", "wait 700", "tap sound", "wait 700"],
    "exit dialog": ["wait 3000", "key back", "wait 900", "alert 2", "wait 900"],
    "start bubble held and left": ["wait 3000", "touch began 110 222", "wait 400", "touch ended 110 222",
                                   "wait 1500"],
    # Three bubbles rising, one chosen and given a wrong slot (a heart goes).
    "a wave": ["wait 2700", "level add 3", "wait 3500", "tap bubble1", "wait 300", "tap slot1", "wait 2500"],
    # Thirteen categories make two pages: swiped to the second and back.
    "page swipe": ["wait 2700", "tap start", "wait 1100", "drag 400 95 60 95 300", "wait 450",
                   "drag 100 95 440 95 300", "wait 450"],
}
# The scene each sequence ends on, so that none checks less than it means to.
ENDS_ON = {"start bubble held and left": "category", "a wave": "game", "page swipe": "category"}


def thirteen_categories():
    ids = ["add", "sub", "mul", "div", "expo", "root"] + [f"extra_{n}" for n in range(7, 14)]
    return {"difficulty": "easy", "isMute": False, "selectedLanguage": "1", "translateTolanguage1": "English",
            "categories": [{"id": cid, "name": cid, "words": [], "levels": [True] + [False] * 9,
                            "scores": [0] * 10} for cid in ids]}


def sequences(exe):
    for size in ("960x640", "1440x960"):
        for name, lines in SEQUENCES.items():
            game = Game(exe)
            game.write_progress(thirteen_categories())
            run = game.run([*lines, "dump d", "quit"], "--seed", "9", "--screen", size)
            bad = [line for line in run.stderr.splitlines() if "differs from a full redraw" in line]
            check(not bad, f"{name} at {size}: {bad[:3]}")
            d = run.dumps["d"]
            check(d["scene"] == ENDS_ON.get(name, "home"), f"{name} at {size} ends on {d['scene']}")


if __name__ == "__main__":
    main([("sequences", sequences)])
