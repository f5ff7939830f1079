"""The page starts in a real browser: the splash, then the home screen with its title
drawn where the game placed it, hits reaching a collector on another origin, and the
URL's parameters checked as strictly as the command line's."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import ROOT, check, decode_png, obj, run  # noqa: E402

TITLE = os.path.join(ROOT, "res", "res_algebra", "images", "home_text@2x.png")


def title_matches(page, d):
    """The share of flat, opaque points of the title image whose colour the screenshot
    shows at the place the title stands on the page, and how many points were compared."""
    tw, th, title = decode_png(open(TITLE, "rb").read())
    sw, sh, shot = page.screenshot()
    t = obj(d, "title")
    left, top = page.page_point(t["x"] - t["width"] / 2, t["y"] - t["height"] / 2)
    right, bottom = page.page_point(t["x"] + t["width"] / 2, t["y"] + t["height"] / 2)
    compared = matched = 0
    for j in range(1, 48):
        for i in range(1, 80):
            u, v = i / 80, j / 48
            sx, sy = int(u * tw), int(v * th)
            near = [title[min(th - 1, max(0, sy + dy))][min(tw - 1, max(0, sx + dx))]
                    for dx in (-3, 0, 3) for dy in (-3, 0, 3)]
            if any(p[3] < 255 for p in near) or any(max(abs(p[k] - near[4][k]) for k in range(3)) > 32 for p in near):
                continue  # an edge or a see-through part: scaling blurs it
            x, y = int(left + u * (right - left)), int(top + v * (bottom - top))
            if not (0 <= x < sw and 0 <= y < sh):
                continue
            compared += 1
            got = shot[y][x]
            matched += all(abs(got[k] - near[4][k]) <= 40 for k in range(3))
    return (matched / compared if compared else 0), compared


def splash_then_home_with_the_title_drawn(page):
    p = page(960, 640)
    p.open("?seed=3")
    first = p.wait(p.dump, "the game to start")
    check(first["scene"] in ("splash", None), f"the splash comes first, not {first['scene']}")
    p.wait_scene("home")
    # The title fades and slides in: compared once it stands still, fully shown.
    d = p.wait(lambda: (lambda d: d if obj(d, "title")["alpha"] == 1 else None)(p.settled("home", "title")),
               "the title fully shown")
    share, compared = title_matches(p, d)
    check(compared >= 100, f"enough flat points of the title to compare: {compared}")
    check(share >= 0.9, f"the screenshot shows the title's own colours where it stands: {share:.0%} of {compared}")
    check(d["texts"][:3] == ["START", "STATS", "RATE"], f"the home buttons' texts: {d['texts']}")
    # The collector is another origin that allows none: the answers are opaque, and
    # count as sent.
    p.wait(lambda: "Tracking sent to GA...." in p.dump()["console"], "an analytics hit to count as sent")
    check(any("cd=Home" in h for h in p.collector.hits), f"the home hit reached the collector: {p.collector.hits}")
    check(p.errors() == [], f"no console errors: {p.errors()}")


def url_parameters_are_checked_like_the_command_line(page):
    p = page(800, 600)
    refused = [
        ("?seed=abc", "--seed takes a whole number, not 'abc'"),
        ("?seed=", "--seed needs a value"),
        ("?colour=red", "unknown parameter 'colour'"),
        ("?simulator=yes", "simulator takes no value"),
        ("?lang=ko&level=3", "unknown parameter 'level'"),
    ]
    for query, message in refused:
        p.open(query)
        shown = p.wait(lambda: p.js("const m = document.getElementById('message');"
                                    "return m && !m.hidden ? m.textContent : null"), f"the message for {query}", 10)
        check(message in shown, f"{query}: the page says why it does not start: {shown!r}")
        check(p.js("return window.frothwell.dump()") is None, f"{query}: the game did not start")
    p.open("?lang=ko&simulator")
    d = p.wait_scene("home")
    check(d["globals"]["deviceLang"] == "ko" and d["environment"] == "simulator", "lang and simulator taken")
    check(d["texts"][:3] == ["시작", "기록", "평가하기"], f"the home screen in Korean: {d['texts']}")


if __name__ == "__main__":
    run([splash_then_home_with_the_title_drawn, url_parameters_are_checked_like_the_command_line])
