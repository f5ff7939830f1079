"""The review list on disk, for the review tests: review.json of a player's folder, and
the headless calendar's days (the game's days are local ones: the tests count in UTC)."""
import json
import os
import signal
import subprocess
import time

os.environ["TZ"] = "UTC"
DAY0 = 1767225600000       # the headless calendar's start, 2026-01-01 00:00:00 UTC
DAY = 24 * 3600 * 1000


def review_file(game, folder=""):
    return os.path.join(game.docs, folder, "review.json")


def read_review(game, folder=""):
    with open(review_file(game, folder), encoding="utf-8") as f:
        return json.load(f)["items"]


def killed_after(exe, docs, lines, delay):
    """Runs the game headless on `lines` and kills it `delay` seconds (of real time) in."""
    p = subprocess.Popen([exe, "--headless", "--documents", docs, "--script", "-", "--lang", "en-US"],
                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
    p.stdin.write("\n".join(lines) + "\n")
    p.stdin.flush()
    time.sleep(delay)
    p.send_signal(signal.SIGKILL)
    p.wait()
