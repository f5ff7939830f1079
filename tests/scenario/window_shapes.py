"""Every control is tappable where it is drawn, on every window shape: each home button,
the category and level choosers and the screens between, tapped by a finger at the very
centre of what is drawn (in the letterbox margins too, where the category pages of a
portrait screen stand), from the home screen into a level. (The rate bubble, which opens
nothing in this edition, stands in the row of the start and statistics bubbles.)"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live  # noqa: E402
from scenario import Game, check, main  # noqa: E402

SHAPES = [("portrait phone", "390x844"), ("portrait tablet", "768x1024"), ("3:2", "960x640"),
          ("21:9", "2560x1080")]
LEAVE = 800  # the longest fade out of a screen (500 ms), the change and the next one's start


def shown(d, name):
    """The one object of that name that can be seen."""
    found = [o for o in d["objects"] if o["name"] == name and o["visible"] and o["effectiveAlpha"] > 0]
    check(len(found) == 1, f"{d['scene']}: one {name} in sight, found {found}")
    return found[0]


def in_margin(d, o):
    return not (0 <= o["x"] <= d["globals"]["_W"] and 0 <= o["y"] <= d["globals"]["_H"])


class Finger:
    """Taps objects at the centre of where they are drawn, and remembers which of them
    stood in the margins."""

    def __init__(self, live, shape):
        self.live, self.shape, self.in_margins = live, shape, set()

    def tap(self, name, then=LEAVE):
        d = self.live.dump()
        o = shown(d, name)
        g = d["globals"]
        left, top = g["_X"], g["_Y"]
        right, bottom = g["_W"] - left, g["_H"] - top
        check(left <= o["x"] <= right and top <= o["y"] <= bottom,
              f"{self.shape}: {name} is drawn on the screen: {o}, the screen {left},{top} to {right},{bottom}")
        if in_margin(d, o):
            self.in_margins.add(name)
        self.live.send(f"tap {o['x']} {o['y']}")
        self.live.wait(then)
        return self.live.dump()

    def expect(self, name, scene, then=LEAVE):
        d = self.tap(name, then)
        check(d["scene"] == scene, f"{self.shape}: a tap on {name} leads to {scene}, not {d['scene']}")
        return d


def every_control_where_it_is_drawn(exe):
    for shape, size in SHAPES:
        game = Game(exe)
        live = Live(exe, game.docs, "--screen", size)
        live.wait(2700)
        f = Finger(live, f"{shape} {size}")
        d = f.tap("voice", 100)
        check(d["gameData"]["isMute"] is True, f"{f.shape}: the sound button mutes")
        d = f.tap("mute", 100)
        check(d["gameData"]["isMute"] is False, f"{f.shape}: and sounds again")
        for button, scene, back in (("help", "help", "back"), ("stat", "stat", "back"), ("credits", "credit", "back"),
                                    ("settings", "Settings", "easy")):
            f.expect(button, scene)
            f.expect(back, "home", 1000)
        f.expect("start", "category", 1100)
        d = f.expect("category1", "levels", 700)
        check(d["globals"]["CurrentCategory"] == "add", f"{f.shape}: Addition chosen")
        f.expect("glossary", "glossary")
        f.expect("back", "levels")
        d = f.expect("level1", "game", 700)
        check(d["globals"]["level_no"] == 1, f"{f.shape}: level 1 started")
        live.close()
        if size in ("390x844", "768x1024"):
            check({"help", "category1", "glossary"} <= f.in_margins,
                  f"{f.shape}: the category pages and the corner buttons stand in the margins: {f.in_margins}")


if __name__ == "__main__":
    main([("every control where it is drawn", every_control_where_it_is_drawn)])
