"""Plays level 1 of the first category from the home screen, reading each wave from the dump
of a script fed line by line (`--script -`, `dump -`), and leaves the win popup by "Quit".

Reads the play screen's `screen` state: `waveItems` (the item of each bubble of the wave),
`bubbleDone`, `slotItems` (slot number to item number) and `popup`."""
import json
import subprocess

from scenario import Failure, check


class Live:
    """The game headless on a script that is written as it runs."""

    def __init__(self, game, *args):
        self.p = subprocess.Popen([game.exe, "--headless", "--documents", game.docs, "--script", "-",
                                   "--lang", "en-US", *args],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, *lines):
        for line in lines:
            self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def dump(self):
        self.send("dump -")
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise Failure("the game ended before its dump")
            if line.startswith("{"):
                try:
                    d = json.loads(line)
                except ValueError:
                    continue
                if "scene" in d:
                    return d

    def close(self):
        try:
            self.send("quit")
            self.p.stdin.close()
        except OSError:
            pass
        self.p.wait(timeout=60)


def _slot_for(slot_items, item):
    pairs = slot_items.items() if isinstance(slot_items, dict) else enumerate(slot_items, 1)
    for slot, it in pairs:
        if it == item:
            return int(slot)
    return None


def _visible(d, name):
    return [o for o in d["objects"] if o["name"] == name and o["visible"] and o["effectiveAlpha"] > 0
            and 0 < o["y"] < 320]


def play_level_one(game, seed="5"):
    live = Live(game, "--seed", seed)
    try:
        live.send("wait 2700", "tap start", "wait 1100", "tap category1", "wait 600", "tap level1")
        for _ in range(3000):  # at most 300 s of play
            live.send("wait 100")
            d = live.dump()
            s = d.get("screen") or {}
            if s.get("popup") == "win":
                quit_button = [o["name"][:-len("_label")] for o in d["objects"]
                               if o["name"].startswith("popup_") and o["name"].endswith("_label")
                               and o.get("text") == "Quit"]
                check(quit_button, "a Quit button on the win popup")
                live.send(f"tap {quit_button[0]}", "wait 1500")
                return live.dump()
            check(s.get("popup") in (None, "pause"), f"the level was lost: {s.get('popup')}")
            if d["scene"] != "game" or not s.get("waveItems"):
                continue
            done = s.get("bubbleDone") or []
            for k, item in enumerate(s["waveItems"], 1):
                if (k <= len(done) and done[k - 1]) or not _visible(d, f"bubble{k}"):
                    continue
                slot = _slot_for(s.get("slotItems") or {}, item)
                if slot is not None:
                    live.send(f"tap bubble{k}", f"tap slot{slot}")
        raise Failure("no win popup within 300 s")
    finally:
        live.close()
