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
}


def sequences(exe):
    for size in ("960x640", "1440x960"):
        for name, lines in SEQUENCES.items():
            run = Game(exe).run([*lines, "dump d", "quit"], "--seed", "9", "--screen", size)
            bad = [line for line in run.stderr.splitlines() if "differs from a full redraw" in line]
            check(not bad, f"{name} at {size}: {bad[:3]}")


if __name__ == "__main__":
    main([("sequences", sequences)])
