"""The page starts in a real browser: the splash, then the home screen with its title
drawn where the game placed it, hits reaching a collector on another origin and only a
named one, the URL's own parameters checked as strictly as the command line's (others
ignored), the browser's language reported as the platform would, and the sound started by
the first click or tap."""
import functools
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.common.actions import interaction  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.actions.pointer_input import PointerInput  # noqa: E402
from webpage import ROOT, Failure, check, decode_png, every_engine, obj, run, shown, site_folder  # noqa: E402

IMAGES = os.path.join(ROOT, "res", "res_algebra", "images")
TITLE = os.path.join(IMAGES, "home_text@2x.png")


@functools.lru_cache(maxsize=None)
def title_samples(path):
    """Points (u, v in 0..1 across the title image at `path`) where the image is opaque
    and flat, with their colour: scaling keeps those colours, it blurs edges."""
    tw, th, title = decode_png(open(path, "rb").read())
    out = []
    for j in range(1, 48):
        for i in range(1, 80):
            sx, sy = int(i / 80 * tw), int(j / 48 * th)
            near = [title[min(tw - 1, max(0, sx + dx)), min(th - 1, max(0, sy + dy))]
                    for dx in (-3, 0, 3) for dy in (-3, 0, 3)]
            if all(p[3] == 255 for p in near) and all(max(abs(p[k] - near[4][k]) for k in range(3)) <= 32 for p in near):
                out.append((i / 80, j / 48, near[4]))
    return out


def title_matches(page, path=TITLE):
    """The share of the title's flat points whose colour a screenshot shows where the
    title stands, and how many points were compared; None while it is not fully shown.
    The title bobs once it has come in: its place during the screenshot lies between the
    places the dumps before and after give, and the best of those places counts."""
    samples = title_samples(path)
    before = obj(page.dump(), "title")
    sw, sh, shot = page.screenshot()
    t = obj(page.dump(), "title")
    if t["effectiveAlpha"] < 1:
        return None
    steps = lambda a, b: [min(a, b) - 2 + k / 2 for k in range(int(abs(a - b) * 2) + 9)]  # noqa: E731
    best = (0, 0)
    to_page = page_point_fn(page)
    for cx in steps(before["x"], t["x"]):
        for cy in steps(before["y"], t["y"]):
            left, top = to_page(cx - t["width"] / 2, cy - t["height"] / 2)
            right, bottom = to_page(cx + t["width"] / 2, cy + t["height"] / 2)
            compared = matched = 0
            for u, v, colour in samples:
                x, y = int(left + u * (right - left)), int(top + v * (bottom - top))
                if 0 <= x < sw and 0 <= y < sh:
                    compared += 1
                    matched += all(abs(shot[x, y][k] - colour[k]) <= 40 for k in range(3))
            if compared and (matched / compared, compared) > best:
                best = (matched / compared, compared)
    return best


def page_point_fn(page):
    """Content to page positions without a round trip a point: the mapping is affine."""
    ox, oy = page.page_point(0, 0)
    ex, ey = page.page_point(480, 320)
    return lambda x, y: (ox + x * (ex - ox) / 480, oy + y * (ey - oy) / 320)


def title_shown(page, path=TITLE):
    """(share, compared) of title_matches for the title image at `path` once the title is
    fully shown: the first that matches, or the best of those seen in 20 s. A browser may give its screenshot a
    frame or two after the dump before it while the title comes in fast."""
    best = []

    def matching():
        got = title_matches(page, path)
        if got:
            best.append(got)
        return got if got and got[0] >= 0.9 else None
    try:
        return page.wait(matching, "the title fully shown", 20, every=0.1)
    except Failure:
        if not best:
            raise
        return max(best)


@every_engine
def splash_then_home_with_the_title_drawn(page):
    p = page(960, 640)
    p.open("?seed=3")
    # The splash is built 10 ms after start-up: the first dump that shows anything.
    first = p.wait(lambda: (lambda d: d if d and (d["scene"] or shown(d, "splash_image")) else None)(p.dump()),
                   "the splash or a screen")
    check(first["scene"] is None and shown(first, "splash_image"), f"the splash comes first: {first['scene']}")
    p.wait_scene("home")
    share, compared = title_shown(p)
    d = p.settled("home", "start")
    check(compared >= 100, f"enough flat points of the title to compare: {compared}")
    check(share >= 0.9, f"the screenshot shows the title's own colours where it stands: {share:.0%} of {compared}")
    check(d["texts"][:3] == ["START", "STATS", "RATE"], f"the home buttons' texts: {d['texts']}")
    # The collector is another origin that allows none: the answers are opaque, and
    # count as sent.
    p.wait(lambda: "Tracking sent to GA...." in p.dump()["console"], "an analytics hit to count as sent")
    check(any("cd=Home" in h for h in p.collector.hits), f"the home hit reached the collector: {p.collector.hits}")
    for path, headers, body in p.collector.requests:
        ours = {"pragma", "cache-control", "content-type", "x-requested-with"} & set(headers)
        check(body == b"" and not ours, f"a hit has no body and no header of the page's own: {path} {headers}")
    check(p.errors() == [], f"no console errors: {p.errors()}")


def languages_that_share_a_title_each_show_it(page):
    """The page ships a title that two languages have in common once (es and pt, ru and
    uk, ja and zh-CN): the second language of each pair shows it all the same."""
    p = page(960, 640)
    for lang in ("pt", "uk", "zh-CN"):
        p.open(f"?seed=3&lang={lang}")
        p.wait_scene("home")
        share, compared = title_shown(p, os.path.join(IMAGES, f"home_text_{lang}@2x.png"))
        title = obj(p.dump(), "title")
        check(title["file"] == f"res_algebra/images/home_text_{lang}.png", f"{lang}: the title is {title['file']}")
        check(compared >= 100 and share >= 0.9, f"{lang}: the screenshot shows its title: {share:.0%} of {compared}")
    lines = [m for _, m in p.console() if "shared-files" in m]
    check(lines == [], f"every shared file linked: {lines}")


@every_engine
def every_font_of_the_page_loads(page):
    """The fonts go in compressed (WOFF2) under the game's names for them: each one the
    page has is added to the document, and none is refused."""
    p = page(960, 640)
    p.open("?seed=3")
    p.wait_scene("home")
    fonts = p.js("return Array.from(document.fonts).map(f => [f.family.replace(/[\"']/g, ''), f.status]).sort()")
    want = [[f"frothwell-font-{i}", "loaded"] for i in range(4)]
    check(fonts == want, f"the page's fonts: {fonts}")
    refused = [m for _, m in p.console() if "could not be loaded" in m]
    check(refused == [], f"no font refused: {refused}")


def url_parameters_are_checked_like_the_command_line(page):
    p = page(800, 600)
    refused = [
        ("?seed=abc", "--seed takes a whole number, not 'abc'"),
        ("?seed=", "--seed needs a value"),
        ("?simulator=yes", "simulator takes no value"),
        ("?fbclid=x&seed=-1", "--seed takes a whole number, not '-1'"),
    ]
    for query, message in refused:
        p.open(query)
        shown = p.wait(p.message, f"the message for {query}", 10)
        check(message in shown, f"{query}: the page says why it does not start: {shown!r}")
        check(p.js("return window.frothwell.dump()") is None, f"{query}: the game did not start")
    # A shared link carries parameters of others: they are ignored, named once.
    p.open("?fbclid=IwAR0x&lang=ko&utm_source=newsletter&simulator")
    d = p.settled("home", "start")
    check(d["globals"]["deviceLang"] == "ko" and d["environment"] == "simulator", "lang and simulator taken")
    check(d["texts"][:3] == ["시작", "기록", "평가하기"], f"the home screen in Korean: {d['texts']}")
    warnings = [line for line in d["console"] if "fbclid" in line or "utm_source" in line]
    check(len(warnings) == 1 and warnings[0].startswith("WARNING: ") and "'fbclid', 'utm_source'" in warnings[0],
          f"one warning names the ignored parameters: {warnings}")


def a_long_refusal_wraps_inside_a_phone(page):
    p = page(390, 844)
    digits = "1234567890" * 500
    p.open("?seed=" + digits)
    shown = p.wait(p.message, "the refusal", 10)
    check(digits[:40] + "\u2026" in shown and digits[:41] not in shown,
          f"the value quoted by its first 40 characters: {shown[:120]!r} ({len(shown)} characters)")
    box = p.js("const r = document.createRange(); r.selectNodeContents(document.getElementById('message'));"
               "const b = r.getBoundingClientRect();"
               "return [b.left, b.right, document.documentElement.scrollWidth, innerWidth];")
    check(box[0] >= 0 and box[1] <= box[3] and box[2] <= box[3], f"the message inside the page's width: {box}")


def the_browsers_chinese_is_reported_by_its_script(page):
    p = page(800, 600)
    language = lambda: p.wait(p.dump, "the game started", 20)["globals"]["deviceLang"]  # noqa: E731
    for browser, query, want in [("zh-TW", "", "zh-TW"), ("zh-HK", "", "zh-TW"), ("zh-Hant-TW", "", "zh-TW"),
                                 ("zh-SG", "", "zh-CN"), ("es-MX", "", "es"),
                                 # The lang parameter, like --lang, is passed on as it is.
                                 ("zh-TW", "?lang=zh-TW", "zh-CN"), ("en-US", "?lang=zh-Hant", "zh-TW")]:
        p.driver.execute_cdp_cmd("Emulation.setUserAgentOverride",
                                 {"userAgent": p.js("return navigator.userAgent"), "acceptLanguage": browser})
        p.open(query)
        check(p.js("return navigator.language") == browser, f"the browser reports {browser}")
        got = language()
        check(got == want, f"a {browser} browser with {query or 'no lang'}: the game's language {got}, not {want}")


def links_open_in_a_new_tab_and_exit_leaves_a_page_that_starts_again(page):
    p = page(960, 640)
    p.open()
    splash = p.wait(lambda: (lambda d: d if d and shown(d, "splash_link") else None)(p.dump()), "the splash")
    # No address outside 127.0.0.1 may load: the page's window.open only notes its call.
    p.js("window.opened = []; window.open = function (url, target) { window.opened.push([url, target]); };")
    p.click_object(splash, "splash_link")
    p.wait(lambda: p.js("return window.opened.length"), "the maker's page to open", 5)
    url = p.dump()["urls"][-1]
    check(p.js("return window.opened") == [[url, "_blank"]], f"opened in a new tab: {p.js('return window.opened')}")
    p.settled("home", "start")
    alert = lambda: p.wait(lambda: (lambda d: d if d["alert"] else None)(p.dump()), "the exit alert", 5)  # noqa: E731
    # The browser's back gesture is the back key, as Escape is.
    p.driver.back()
    d = alert()
    check(d["alert"]["buttons"] == ["Yes", "No"], f"the exit alert: {d['alert']}")
    p.click_object(d, "alert.button2")
    p.wait(lambda: p.dump()["alert"] is None, "No to close the alert", 5)
    check(p.message() is None and p.js("return location.pathname") == "/index.html", "still on the game's page")
    p.key(Keys.ESCAPE)
    p.click_object(alert(), "alert.button1")
    check("Tap to play again" in p.wait(p.message, "the page left when the game ends", 5), "a plain page")
    check(p.dump()["exited"] is True, "the game loop ended")
    p.click_at(480, 320)
    p.wait_scene("home")
    check(p.message() is None, "a tap on it starts the game again")


# Keeps each sound the page starts (a buffer source set going) in window.started: its
# length and the audio context's state at that moment.
RECORD_STARTS = """
window.started = [];
const start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function () {
  window.started.push({seconds: this.buffer ? this.buffer.duration : 0, state: this.context.state});
  return start.apply(this, arguments);
};
"""


@every_engine
def sound_waits_for_the_first_touch_without_muting_the_game(page):
    p = page(960, 640, autoplay=False)
    p.open()
    d = p.settled("home", "start")
    plays = [op for op in d["audio"] if op["op"] == "play"]
    check(plays, f"the game plays its music from the start: {d['audio'][-4:]}")
    check(p.js("return Module.fw.audioRunning()") is False, "no sound before the first touch")
    # The driver's own calls into the page count as no gesture of the user's.
    check(p.js("return navigator.userActivation.hasBeenActive") is False, "no gesture before the first touch")
    p.js(RECORD_STARTS)
    mute = d["gameData"]["isMute"]
    p.click_at(*p.page_point(240, 150))  # nothing there but the background
    # Firefox takes about a second to open its sound output.
    p.wait(lambda: p.js("return Module.fw.audioRunning()"), "the sound to start with the first touch", 10)
    started = p.wait(lambda: p.js("return window.started.length ? window.started : null"), "a sound started", 5)
    check(all(s["state"] == "running" and s["seconds"] > 0 for s in started),
          f"decoded sounds started in the running context: {started}")
    check(p.dump()["gameData"]["isMute"] == mute, "the game's own mute setting untouched")


def the_first_tap_on_a_touch_screen_starts_the_sound(page):
    p = page(844, 390, autoplay=False)
    p.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    p.open()
    p.settled("home", "start")
    check(p.js("return Module.fw.audioRunning()") is False, "no sound before the first tap")
    p.js("window.taps = []; window.addEventListener('pointerdown', function (e) { taps.push(e.pointerType); });")
    x, y = p.page_point(240, 150)  # nothing there but the background
    finger = PointerInput(interaction.POINTER_TOUCH, "finger")
    tap = ActionBuilder(p.driver, mouse=finger)
    tap.pointer_action.move_to_location(int(x), int(y)).pointer_down().pointer_up()
    tap.perform()
    check(p.wait(lambda: p.js("return window.taps"), "the tap", 5) == ["touch"], "one tap of a finger")
    p.wait(lambda: p.js("return Module.fw.audioRunning()"), "the sound to start with the first tap", 5)


def hits_go_only_to_a_named_collector(page):
    p = page(960, 640)
    p.open("?seed=3", collector=False)
    d = p.settled("home", "start")
    p.wait(lambda: p.dump()["time"] > d["time"] + 1000, "a second on the home screen", 10)
    d = p.dump()
    lines = [line for line in d["console"] if "usage-analytics" in line]
    check(lines == ["No usage-analytics hits are sent: no analytics-host names a collector, and the edition's "
                    "('127.0.0.1') is a loopback address"], f"one line says why no hit is sent: {lines}")
    check(d["analytics"] == [], f"no hit made: {d['analytics']}")
    sent = p.js("return performance.getEntriesByType('resource').map(e => e.name).filter(n => n.includes('/collect'))")
    check(sent == [], f"no request to a collector: {sent}")
    check(p.errors() == [], f"no console errors: {p.errors()}")


def an_https_page_cannot_reach_a_plain_http_collector(page):
    p = page(960, 640, https=True)
    p.open("?seed=3")
    d = p.settled("home", "start")
    p.wait(lambda: any(line.startswith("GA Tracking unsuccessful: an HTTPS page cannot reach") for line in
                       p.dump()["console"]), "the hit to fail with its reason")
    d = p.dump()
    check("Tracking sent to GA...." not in d["console"], "no hit counts as sent")
    check(p.collector.hits == [], f"nothing reached the collector: {p.collector.hits}")
    check(d["analytics"], "the hits are still made and recorded as on the desktop")
    p.click_settled("home", "start")
    p.wait_scene("category")


def the_plain_page_plays_without_the_hook(page):
    p = page(960, 640, site=site_folder(plain=True))
    p.open()
    p.wait(lambda: p.js("return performance.getEntriesByName('frothwell-first-picture').length"), "a picture")
    check(p.js("return typeof window.frothwell") == "undefined", "no test hook in the plain page")
    # Past the splash the home screen's hit goes out: the game runs.
    p.wait(lambda: any("cd=Home" in h for h in p.collector.hits), "the home screen's hit", 20)
    check(p.errors() == [], f"no console errors: {p.errors()}")


if __name__ == "__main__":
    run([splash_then_home_with_the_title_drawn, languages_that_share_a_title_each_show_it, every_font_of_the_page_loads,
         url_parameters_are_checked_like_the_command_line,
         links_open_in_a_new_tab_and_exit_leaves_a_page_that_starts_again,
         sound_waits_for_the_first_touch_without_muting_the_game, an_https_page_cannot_reach_a_plain_http_collector,
         the_plain_page_plays_without_the_hook, a_long_refusal_wraps_inside_a_phone,
         the_browsers_chinese_is_reported_by_its_script, the_first_tap_on_a_touch_screen_starts_the_sound,
         hits_go_only_to_a_named_collector])
