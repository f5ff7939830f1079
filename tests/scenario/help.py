"""The how-to-play page, run headless: the "?" button of home, the page's three pictures
with their lines and the keys in the player's language, its screen view, and the way
back home by the back button and by the keyboard."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Game, check, main, obj  # noqa: E402

HOME = "wait 2700"
HELP = [HOME, "tap help", "wait 600"]  # the home fade, the change and the page's fade-in
HOME_BUTTONS = ("start", "stat", "rate", "voice", "settings", "credits")


def views(d, screen):
    return [h for h in d["analytics"] if h["url"].endswith("&cd=" + screen)]


def box(o):
    return o["x"] - o["width"] / 2, o["y"] - o["height"] / 2, o["x"] + o["width"] / 2, o["y"] + o["height"] / 2


def overlaps(a, b):
    (ax0, ay0, ax1, ay1), (bx0, by0, bx1, by1) = box(a), box(b)
    return ax0 < bx1 and bx0 < ax1 and ay0 < by1 and by0 < ay1


def the_button_stands_alone_in_its_corner(exe):
    # The top-left corner of the visible screen, whatever the window's shape, clear of
    # every other button of home (the bubbles at their widest turn included).
    for w, h in ((960, 640), (1280, 720), (1024, 768), (800, 480)):
        d = Game(exe).run([HOME, "wait 1500", "dump d", "quit"], "--screen", f"{w}x{h}").dumps["d"]
        b = obj(d, "help")
        check(b["file"] == "res_algebra/images/help.png" and b["alpha"] == 1, f"{w}x{h}: {b}")
        scale = min(w / 480, h / 320)  # the content area letterboxed into the window
        left, top = (480 - w / scale) / 2, (320 - h / scale) / 2
        x0, y0, _, _ = box(b)
        check(abs(x0 - left - 8) < 0.5 and abs(y0 - top - 8) < 0.5, f"{w}x{h}: in the top-left corner {b}")
        for name in HOME_BUTTONS:
            check(not overlaps(b, obj(d, name)), f"{w}x{h}: the help button overlaps {name}")


def help_in_two_languages(exe):
    for lang, title in (("en-US", "How to play"), ("ko-KR", "게임 방법")):
        run = Game(exe).run([HOME, "tap help", "wait 50", "tap help", "wait 550", "dump d", "tap back", "wait 100",
                             "dump leaving", "wait 400", "dump home", "quit"], "--lang", lang)
        d, leaving, home = run.dumps["d"], run.dumps["leaving"], run.dumps["home"]
        check(d["scene"] == "help" and d["screen"] is None, f"{lang}: the help page {d['scene']} {d['screen']}")
        check(obj(d, "help_title")["text"] == title, f"{lang}: title {obj(d, 'help_title')['text']}")
        lines = [obj(d, f"help_step{n}_text")["text"] for n in (1, 2, 3)] + [obj(d, "help_keys")["text"]]
        check(len(set(lines)) == 4 and all(lines), f"{lang}: four lines {lines}")
        if lang == "en-US":
            check(lines[0] == "Tap a bubble to pick it.", f"the first step {lines[0]}")
        else:
            check(all(not line.isascii() for line in lines), f"Korean lines {lines}")
        # Each step is a picture in a pane above its line, side by side.
        steps = [obj(d, f"help_step{n}") for n in (1, 2, 3)]
        check(steps[0]["x"] < steps[1]["x"] < steps[2]["x"], "three panes side by side")
        for n, step in enumerate(steps, 1):
            text = obj(d, f"help_step{n}_text")
            check(box(step)[3] <= box(text)[1] and abs(step["x"] - text["x"]) < 1, f"{lang}: line {n} under its pane")
            check(box(text)[3] < box(obj(d, "help_keys"))[1], f"{lang}: line {n} above the keys")
        check(not overlaps(obj(d, "help_keys"), obj(d, "back")), f"{lang}: the keys clear of the back button")
        check(len(views(d, "help")) == 1, f"{lang}: one screen view of the page, though tapped twice")
        check(leaving["scene"] == "help" and obj(leaving, "help_title")["effectiveAlpha"] < 1, f"{lang}: fading out")
        check(home["scene"] == "home" and len(views(home, "Home")) == 2, f"{lang}: back home, seen again")


def by_the_keyboard(exe):
    run = Game(exe).run([HOME, "key up", "key up", "dump home", "key return", "wait 600", "dump page",
                         "key down", "dump focus", "key return", "wait 600", "dump back", "quit"])
    home, page, focus, back = (run.dumps[k] for k in ("home", "page", "focus", "back"))
    check(home["screen"]["focus"] == "help", f"the arrows reach the help button: {home['screen']}")
    check(page["scene"] == "help", f"Enter opens the page: {page['scene']}")
    check(focus["screen"] == {"focus": "back"}, f"the ring on the back button: {focus['screen']}")
    check(back["scene"] == "home", f"Enter on back goes home: {back['scene']}")


main([
    ("the button stands alone in its corner", the_button_stands_alone_in_its_corner),
    ("help in two languages", help_in_two_languages),
    ("by the keyboard", by_the_keyboard),
])
