"""The page in the browser's lifecycle and on screens of other shapes: hidden and shown
again, the rise of a wave stands still and goes on; a portrait phone and a landscape
tablet letterbox the content area, and clicks land where the content shows."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, obj, run, shown  # noqa: E402
from play import to_level  # noqa: E402
from start import title_matches, title_shown  # noqa: E402


def rising(d):
    """The y of the first bubble of the wave that is on the screen, or None."""
    for b in (1, 2, 3):
        if shown(d, f"bubble{b}") and 40 < obj(d, f"bubble{b}")["y"] < 300:
            return b, obj(d, f"bubble{b}")["y"]
    return None


def hidden_page_freezes_the_rise_and_shown_resumes_it(page):
    p = page(960, 640)
    p.open("?seed=2")
    to_level(p, 1)
    b, _ = p.wait(lambda: rising(p.dump()), "a bubble rising on the screen", 20)
    name = f"bubble{b}"
    p.hide()
    at_hide = p.dump()
    y_hidden = obj(at_hide, name)["y"]
    # Away for a second and a half of the page's clock; the rise covers about 40 points
    # a second.
    p.wait(lambda: p.dump()["time"] >= at_hide["time"] + 1500, "time to pass while hidden", 10)
    check(obj(p.dump(), name)["y"] == y_hidden, "nothing moves while the page is hidden")
    p.show(960, 640)
    back = p.wait(lambda: (lambda d: d if d["time"] > at_hide["time"] + 1500 and
                           any(op["op"] == "wake" for op in d["audio"]) else None)(p.dump()), "the game to resume")
    y_back = obj(back, name)["y"]
    # The dump is read some frames after the wake (more on a loaded machine): the bubble may
    # have risen since then at its pace (under 50 points a second), but not for the time away.
    woke = max(op["time"] for op in back["audio"] if op["op"] == "wake")
    since = max(0, back["time"] - woke)
    check(-12 < y_hidden - y_back < 12 + since * 0.05,
          f"the rise goes on from where it stood: {y_hidden} when hidden, {y_back} when shown "
          f"again {since} ms after the wake")
    ops = [op["op"] for op in back["audio"]]
    check("suspend" in ops and ops.index("suspend") < len(ops) - 1 - ops[::-1].index("wake"),
          f"the sound was suspended and woken: {ops[-6:]}")
    p.wait(lambda: obj(p.dump(), name)["y"] < y_back - 8, "the bubble to rise again", 10)
    check(p.dump()["screen"]["lives"] == 5, "no bubble escaped during the time away")


def viewports_letterbox_the_content(page):
    # Upright, the narrowest page that plays (a narrower one shows the turn card instead).
    for width, height in ((600, 960), (1024, 768)):
        p = page(width, height)
        p.open()
        d = p.settled("home", "start")
        size = p.js("const c = document.getElementById('screen');"
                    "return [c.width, c.height, innerWidth, innerHeight]")
        check(size == [width, height, width, height], f"{width}x{height}: the canvas fills the page: {size}")
        scale = min(width / 480, height / 320)
        left, top = (width - 480 * scale) / 2, (height - 320 * scale) / 2
        corners = [p.page_point(0, 0), p.page_point(480, 320)]
        want = [(left, top), (left + 480 * scale, top + 320 * scale)]
        for got, expected in zip(corners, want):
            check(all(abs(g - e) < 1 for g, e in zip(got, expected)),
                  f"{width}x{height}: content corners at {corners}, not {want}")
        g = d["globals"]
        check(abs(g["_X"] + left / scale) < 0.5 and abs(g["_Y"] + top / scale) < 0.5,
              f"{width}x{height}: the screens see the margins: _X {g['_X']}, _Y {g['_Y']}")
        # A click where the content shows reaches the button there.
        p.click_object(d, "start")
        p.wait_scene("category")
        check(p.errors() == [], f"no console errors: {p.errors()}")
        p.close()


def the_canvas_has_the_device_pixels(page):
    p = page(800, 500)
    p.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                             {"width": 800, "height": 500, "deviceScaleFactor": 2, "mobile": True})
    p.open()
    p.wait_scene("home")
    size = p.js("const c = document.getElementById('screen'); const r = c.getBoundingClientRect();"
                "return [c.width, c.height, r.width, r.height]")
    check(size == [1600, 1000, 800, 500], f"two device pixels to a CSS pixel: {size}")
    d = p.settled("home", "start")
    p.click_object(d, "start")
    p.wait_scene("category")


def the_corner_button_toggles_full_screen(page):
    p = page(960, 640)
    p.open()
    p.settled("home", "start")
    # Entering full screen asks to lock landscape: the desktop's browser refuses, as
    # here, and the refusal is no error.
    p.js("window.locks = []; const lock = screen.orientation.lock.bind(screen.orientation);"
         "screen.orientation.lock = function (o) { window.locks.push(o); return lock(o); };")
    button = p.driver.find_element("id", "fullscreen")
    button.click()
    p.wait(lambda: p.js("return document.fullscreenElement !== null"), "full screen", 5)
    p.wait(lambda: p.js("return window.locks.length === 1"), "the landscape lock asked for", 5)
    check(p.js("return window.locks") == ["landscape"], f"landscape asked for: {p.js('return window.locks')}")
    button.click()
    p.wait(lambda: p.js("return document.fullscreenElement === null"), "back from full screen", 5)
    check(p.dump()["scene"] == "home", "the button's clicks do not reach the game")
    check(p.errors() == [], f"no console errors: {p.errors()}")


def a_lost_drawing_context_comes_back_with_its_pictures(page):
    p = page(960, 640)
    p.open()
    p.wait_scene("home")
    check(title_shown(p)[0] >= 0.9, "the title shows before")
    lose = "document.getElementById('screen').getContext('webgl').getExtension('WEBGL_lose_context')"
    p.js(f"window.lose = {lose}; window.lose.loseContext();")
    p.wait(lambda: p.js("return document.getElementById('screen').getContext('webgl').isContextLost()"),
           "the context lost", 5)
    p.js("window.lose.restoreContext();")
    p.wait(lambda: (title_matches(p) or (0,))[0] >= 0.9, "the title to show again", 10, every=0.2)
    check(p.errors() == [], f"no console errors: {p.errors()}")


if __name__ == "__main__":
    run([hidden_page_freezes_the_rise_and_shown_resumes_it, viewports_letterbox_the_content,
         the_canvas_has_the_device_pixels, the_corner_button_toggles_full_screen,
         a_lost_drawing_context_comes_back_with_its_pictures])
