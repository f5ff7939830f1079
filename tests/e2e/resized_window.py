"""A real window on a virtual X display, opened at 960 x 640 and then resized to
1920 x 1080 (16:9, so the content area stands between side margins): the answer panels of
the pause popup must slide out beyond the window's new edges, not only beyond the edges
it had at start-up.

    tests/e2e/resized_window.py path/to/algebra-frothwell

Needs Xvfb and xdotool. The game is driven by a script on its standard input; its dump
says where the panels went."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from xvfb import ScriptedWindow  # noqa: E402


def main():
    with ScriptedWindow("resized_window", sys.argv[1], "1920x1080", "--seed", "3") as w:
        subprocess.run(["xdotool", "windowsize", w.window, "1920", "1080"], check=True, env=w.env)
        w.send("wait 2700", "level add 1", "wait 1500", "tap pause", "wait 1200")
        d = w.dump()
        w.close()

        objects = {o["name"]: o for o in d["objects"]}
        # 1920 x 1080 holds the 480 x 320 content at 3.375 pixels a point: 1620 pixels wide,
        # with 150 pixels (44.4 points) of margin on either side.
        margin = (1920 / min(1920 / 480, 1080 / 320) - 480) / 2
        left, right = objects["panel_left"], objects["panel_right"]
        if d["screen"]["popup"] != "pause":
            w.fail(f"no pause popup: {d['screen']}")
        for name, o, out in (("left", left, left["x"] + left["width"] / 2 <= -margin + 0.01),
                             ("right", right, right["x"] - right["width"] / 2 >= 480 + margin - 0.01)):
            if o["visible"] and o["effectiveAlpha"] > 0 and not out:
                w.fail(f"the {name} panel stands in the window: x {o['x']}, width {o['width']}, "
                       f"margin {margin:.1f}")
        print(f"resized_window: ok (panels out of sight beyond a {margin:.1f}-point margin)")


if __name__ == "__main__":
    main()
