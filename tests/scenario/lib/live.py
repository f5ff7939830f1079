"""Plays the game headless as it runs: the script goes to the game's standard input one
command at a time, and "dump -" reads the state back as one JSON line, so a test can look
at a wave and answer it in the same run.

    live = Live(exe, docs)
    live.start_level("add", 1)
    d = live.dump()
    live.close()
"""
import json
import subprocess

from scenario import check

WAVE_START = 1100  # from "level" to the first wave: a 20 ms fade, then 500 ms + 500 ms


class Live:
    def __init__(self, exe, docs, *args, seed=3):
        lang = [] if "--lang" in args else ["--lang", "en-US"]
        self.p = subprocess.Popen(
            [exe, "--headless", "--documents", docs, "--script", "-", "--seed", str(seed), *lang, *args],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def send(self, *lines):
        for line in lines:
            self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def dump(self):
        self.send("dump -")
        while True:
            line = self.p.stdout.readline()
            check(line != "", f"the game ended: {self.p.stderr.read() if self.p.poll() is not None else ''}")
            if line.startswith('{"'):
                return json.loads(line)

    def wait(self, ms):
        self.send(f"wait {ms}")

    def tap(self, name):
        self.send(f"tap {name}")

    def start_level(self, category, level, home=True):
        if home:
            self.wait(2700)
        self.send(f"level {category} {level}")
        self.wait(WAVE_START)

    def close(self):
        self.send("quit")
        self.p.stdin.close()
        self.p.wait(timeout=60)
        status = self.p.returncode
        check(status == 0, f"exit status {status}: {self.p.stderr.read()}")


def screen(d):
    return d["screen"]


def correct_slot(d, bubble):
    """The slot that stands for the item on bubble 1, 2 or 3 of the current wave."""
    s = screen(d)
    item = s["waveItems"][bubble - 1]
    if s["bubblesPerWave"] == 2:
        return next(int(k) for k, v in s["slotItems"].items() if v == item)
    return item


def wrong_slot(d, bubble):
    """A slot that does not answer bubble 1, 2 or 3 of the current wave."""
    right = correct_slot(d, bubble)
    return next(k for k in range(1, len(screen(d)["slotItems"]) + 1) if k != right)


def answer_wrong(live, bubble, times):
    """Selects the bubble and taps a wrong slot `times` times (a life each); returns the
    dump the slots were read from."""
    d = live.dump()
    live.tap(f"bubble{bubble}")
    for _ in range(times):
        live.tap(f"slot{wrong_slot(d, bubble)}")
    return d


def centre_in_view(d, name, height=320):
    """Whether the object's centre stands in the content area: a tap there reaches it even
    where another bubble overlaps it (a touch on two takes the one whose centre is nearest)."""
    o = next(o for o in d["objects"] if o["name"] == name)
    return 0 < o["y"] < height


def wait_in_view(live, names, step=50):
    """Waits until every named object (bubbles coming up from below) can be tapped, and
    returns the dump that shows it."""
    d = live.dump()
    while not all(centre_in_view(d, n) for n in names):
        live.wait(step)
        d = live.dump()
    return d


def play_wave(live, settle=None):
    """Answers every bubble of the current wave right, once the last one has set off and
    come into view, and returns the dump taken just before the taps."""
    d = live.dump()
    b = screen(d)["bubblesPerWave"]
    live.wait(settle if settle is not None else (3000 if b == 2 else 3200))
    d = wait_in_view(live, [f"bubble{i}" for i in range(1, b + 1)])
    for i in range(1, b + 1):
        live.tap(f"bubble{i}")
        live.tap(f"slot{correct_slot(d, i)}")
    live.wait(400)  # the last pop animation, then the next wave starts
    return d


def obj(d, name):
    found = [o for o in d["objects"] if o["name"] == name]
    check(len(found) == 1, f"one object named {name}, found {len(found)}")
    return found[0]
