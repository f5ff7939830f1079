"""A phone held upright: the page shows the turn card over the game, which stands still
under it (a level's bubbles do not move, the sound pauses) and goes on when the device
turns; a window only slightly upright (a tablet in portrait, 600 CSS px wide or more)
plays letterboxed without the card."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, obj, run, shown  # noqa: E402


def bubbles(d):
    return [(o["name"], o["x"], o["y"]) for o in d["objects"] if o["name"].startswith("bubble") and o["visible"]]


def resized(p, width, height):
    """The dump once the page is that size and the game has run a few frames at it."""
    p.set_viewport(width, height)
    p.wait(lambda: p.js("return window.innerWidth === arguments[0] && window.innerHeight === arguments[1]",
                        width, height), f"the page at {width}x{height}", 5)
    t = p.dump()["time"]
    return p.wait(lambda: (lambda d: d if d["time"] >= t + 200 else None)(p.dump()), "a few frames", 5)


def a_level_stands_still_under_the_card(page):
    p = page(844, 390)
    p.open("?seed=3")
    p.click_settled("home", "start")
    p.click_settled("category", "category1")
    p.click_settled("levels", "level1")
    p.wait(lambda: (lambda d: d if shown(d, "bubble1") and obj(d, "bubble1")["y"] < 300 else None)(p.dump()),
           "bubble 1 rising into view", 20)
    before = p.dump()
    p.set_viewport(390, 844)
    up = p.wait(lambda: (lambda d: d if shown(d, "rotate_card") else None)(p.dump()), "the turn card", 5)
    check("Turn your device to play" in up["texts"], f"the card's line: {up['texts']}")
    later = p.wait(lambda: (lambda d: d if d["time"] >= up["time"] + 2000 else None)(p.dump()), "2 s more", 10)
    check(bubbles(later) == bubbles(up), f"the bubbles stand still under the card: {bubbles(up)} {bubbles(later)}")
    check(any(a["op"] == "suspend" for a in later["audio"] if a["time"] >= before["time"]), "the sound paused")
    # The card is drawn over the game: its veil in the margin above, its panel in the middle.
    _, _, px = p.screenshot()
    veil, plate = px[195, 60], px[70, 422]
    check(sum(veil[:3]) < 300 and veil[2] > veil[0], f"the dark blue veil above the game: {veil}")
    check(all(c > 230 for c in plate[:3]), f"the card's light panel: {plate}")
    p.set_viewport(844, 390)
    back = p.wait(lambda: (lambda d: d if not shown(d, "rotate_card") else None)(p.dump()), "the card gone", 5)
    check(not any(o["name"].startswith("rotate_card") for o in back["objects"]), "nothing of the card is left")
    p.wait(lambda: bubbles(p.dump()) != bubbles(later), "the bubbles rising again", 5)
    check(p.dump()["screen"]["lives"] == 5 and p.dump()["screen"]["popup"] is None, "play goes on as it stood")
    check(p.errors() == [], f"no console errors: {p.errors()}")


def the_card_by_the_windows_shape(page):
    # Opened upright, the card covers the splash, which waits under it.
    p = page(390, 844)
    p.open("?seed=3")
    first = p.wait(lambda: (lambda d: d if shown(d, "rotate_card") else None)(p.dump()), "the card at start", 20)
    held = p.wait(lambda: (lambda d: d if d["time"] >= first["time"] + 4000 else None)(p.dump()), "4 s", 10)
    check(held["scene"] != "home", f"the splash waits under the card: {held['scene']}")
    for width, height, card in [(768, 1024, False), (599, 900, True), (600, 900, False), (390, 844, True),
                                (844, 390, False)]:
        d = resized(p, width, height)
        check(shown(d, "rotate_card") == card, f"{width}x{height}: the card {'shown' if card else 'not shown'}")
    p.wait_scene("home", 10)


if __name__ == "__main__":
    run([a_level_stands_still_under_the_card, the_card_by_the_windows_shape])
