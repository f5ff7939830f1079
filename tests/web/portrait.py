"""The narrowest upright page that plays (600 CSS px wide; a phone under that shows the
turn card) enters a game by touch: the category pages stand in the letterbox margin
above the content area, and a finger on a category there chooses it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from selenium.webdriver.common.actions import interaction  # noqa: E402
from webpage import check, obj, run, shown  # noqa: E402


def touch_settled(p, scene, name, width, height):
    """Touches the object's drawn centre once it stands still; returns where it stood."""
    o = obj(p.settled(scene, name), name)
    x, y = p.page_point(o["x"], o["y"])
    check(0 <= x <= width and 0 <= y <= height, f"{width}x{height}: {name} is on the page at {x}, {y}")
    p.click_at(x, y, interaction.POINTER_TOUCH)
    return o


def an_upright_page_enters_a_game_by_touch(page):
    width, height = 600, 1100
    p = page(width, height)
    p.open("?seed=3")
    touch_settled(p, "home", "start", width, height)
    p.wait_scene("category")
    addition = touch_settled(p, "category", "category1", width, height)
    check(addition["y"] < 0, f"the category stands in the margin above the content area: {addition}")
    d = p.wait_scene("levels")
    check(d["globals"]["CurrentCategory"] == "add", f"Addition chosen: {d['globals'].get('CurrentCategory')}")
    touch_settled(p, "levels", "level1", width, height)
    d = p.wait_scene("game")
    check(not shown(d, "rotate_card"), "no turn card")
    check(p.errors() == [], f"no console errors: {p.errors()}")


if __name__ == "__main__":
    run([an_upright_page_enters_a_game_by_touch])
