"""The web page's figures (bench/web_page.py) on the test site: taken twice on one page,
each counts every animation frame once, as many as the game draws."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench"))
from webpage import check, run  # noqa: E402
import web_page  # noqa: E402


def animation_frames_are_counted_once_each_time(page):
    p = page(960, 640)
    p.open("?seed=9")
    p.settled("home", "start")
    for label in ("first", "second"):
        got = web_page.measure(p, label, seconds=2)
        check(0 < got["animation_frames"] < 1.3 * got["frames"],
              f"{label}: {got['animation_frames']:.1f} animation frames a second for {got['frames']:.1f} drawn")


if __name__ == "__main__":
    run([animation_frames_are_counted_once_each_time])
