"""Keys typed on the X keyboard into a real window reach the add form's name field as text
(SDL's text input), Backspace takes a character back, and Return gives the name.

    tests/e2e/typed_name_window.py path/to/algebra-frothwell

Needs Xvfb and xdotool."""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from xvfb import ScriptedWindow  # noqa: E402


def main():
    with ScriptedWindow("typed_name_window", sys.argv[1], "1280x800") as w:
        w.send("wait 2700", "tap players", "wait 300", "tap add", "wait 100")
        form = w.dump()["screen"]["form"]
        if not form:
            w.fail(f"no add form: {w.dump()['screen']}")
        xdo = ["xdotool", "type", "--window", w.window, "--delay", "30", "Anna b"]
        subprocess.run(xdo, env=w.env, check=True)
        subprocess.run(["xdotool", "key", "--window", w.window, "BackSpace"], env=w.env, check=True)
        time.sleep(0.5)
        w.send("wait 100")
        typed = w.dump()["screen"]["form"]["name"]
        if typed != "Anna ":
            w.fail(f"typed 'Anna b' and Backspace, the field holds {typed!r}")
        subprocess.run(["xdotool", "key", "--window", w.window, "Return"], env=w.env, check=True)
        time.sleep(0.5)
        w.send("wait 100")
        d = w.dump()
        names = [p["name"] for p in d["screen"]["players"]]
        if d["screen"]["form"] is not None or names != ["", "Anna"]:
            w.fail(f"Return gave the name (trimmed): {d['screen']}")
        with open(os.path.join(w.docs, "players.json")) as f:
            if [p["name"] for p in json.load(f)["players"]] != ["", "Anna"]:
                w.fail("the index on disk misses the typed name")
        status = w.close()
        if status != 0:
            w.fail(f"exit status {status}")
    print("typed_name_window: ok")


if __name__ == "__main__":
    main()
