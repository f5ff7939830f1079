"""A script on standard input drives the real window: while the driver waits for the
script's next line, the window shows the game and the game goes on (the splash, then the
home screen after 2.5 s), and a line sent later is carried out from where the game stands.

    tests/e2e/script_stdin_window.py path/to/algebra-frothwell

Needs Xvfb, xdotool and ImageMagick (import, convert)."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from xvfb import ScriptedWindow  # noqa: E402

BLANK_LIMIT = 0.01  # standard deviation (0..1) below which the window counts as blank


def spread(w):
    """The standard deviation of the window's pixels (0 for one colour)."""
    shot = subprocess.run(["import", "-window", w.window, "png:-"], capture_output=True, env=w.env).stdout
    out = subprocess.run(["convert", "-", "-format", "%[fx:standard_deviation]", "info:"], input=shot,
                         capture_output=True).stdout
    return float(out or 0)


def main():
    # Standard input stays open with nothing on it, as with (sleep 30) | game --script -.
    with ScriptedWindow("script_stdin_window", sys.argv[1], "1280x800") as w:
        for tool in ("import", "convert"):
            if not shutil.which(tool):
                w.fail(f"{tool} is not installed")
        shown = time.monotonic()
        sd = 0.0
        while time.monotonic() - shown < 10:
            sd = spread(w)
            if sd > BLANK_LIMIT:
                break
            time.sleep(0.3)
        if sd <= BLANK_LIMIT:
            w.fail(f"the window stays blank while the script waits for a line (standard deviation {sd})")
        # The splash's 2.5 s and the home screen's fade, with nothing on standard input.
        time.sleep(max(0.0, 4 - (time.monotonic() - shown)))
        first = w.dump()
        if first["scene"] != "home":
            w.fail(f"4 s after the window came, waiting for a line, the game shows {first['scene']!r}, not "
                   f"home (app time {first['time']} ms)")
        w.send("wait 500")
        later = w.dump()
        if later["time"] - first["time"] < 500:
            w.fail(f"wait 500 after the pause took the app clock from {first['time']} to {later['time']} ms")
        status = w.close()
        if status != 0:
            w.fail(f"exit status {status}")
        print(f"script_stdin_window: ok (the window showed the game at once, spread {sd:.3f}; home at "
              f"{first['time']} ms of app time with no line sent)")


if __name__ == "__main__":
    main()
