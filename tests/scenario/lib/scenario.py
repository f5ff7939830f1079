"""Runs the game headless on a script and reads back what it dumped.

    game = Game(exe)                      # a fresh documents folder per Game
    run = game.run(["wait 100", "dump a"], "--seed", "3")
    run.dumps["a"]["scene"]

A script line "dump NAME" writes NAME.json in the run's folder; the Run holds every dump
by NAME. Checks raise Failure with what was expected and what was seen."""
import atexit
import json
import os
import shutil
import subprocess
import tempfile


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


class Run:
    def __init__(self, folder, status, stdout, stderr, dumps):
        self.folder, self.status, self.stdout, self.stderr, self.dumps = folder, status, stdout, stderr, dumps


class Game:
    def __init__(self, exe):
        self.exe = exe
        self.work = tempfile.mkdtemp(prefix="frothwell-")
        atexit.register(shutil.rmtree, self.work, True)
        self.docs = os.path.join(self.work, "docs")
        self.runs = 0

    def run(self, lines, *args, expect_status=0, wrapper=(), timeout=120, headless=True):
        """`wrapper` goes before the executable (setpriv, say); a run past `timeout` seconds fails.
        With headless=False the game runs on its real backend (the caller picks its drivers)."""
        self.runs += 1
        folder = os.path.join(self.work, f"run{self.runs}")
        os.makedirs(folder)
        names = []
        script = []
        for line in lines:
            if line.startswith("dump "):
                name = line.split()[1]
                names.append(name)
                line = f"dump {folder}/{name}.json"
            elif line.startswith("screenshot "):
                line = f"screenshot {folder}/{line.split()[1]}"
            script.append(line)
        with open(os.path.join(folder, "script.txt"), "w") as f:
            f.write("\n".join(script) + "\n")
        # English unless a run asks for another language, whatever the machine's locale.
        lang = [] if "--lang" in args else ["--lang", "en-US"]
        cmd = [*wrapper, self.exe, *(["--headless"] if headless else []), "--documents", self.docs, "--script", os.path.join(folder, "script.txt"),
               *lang, *args]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(cmd)}: still running after {timeout} s")
        check(p.returncode == expect_status, f"{' '.join(cmd)}: exit {p.returncode}\n{p.stderr}")
        dumps = {}
        for name in names:
            path = os.path.join(folder, f"{name}.json")
            if os.path.exists(path):
                with open(path) as f:
                    dumps[name] = json.load(f)
        return Run(folder, p.returncode, p.stdout, p.stderr, dumps)

    def progress_path(self):
        return os.path.join(self.docs, "com.brightfen.algebra_gameData.json")

    def progress(self):
        with open(self.progress_path()) as f:
            return json.load(f)

    def write_progress(self, record):
        os.makedirs(self.docs, exist_ok=True)
        with open(self.progress_path(), "w") as f:
            json.dump(record, f)


def objects(dump, name):
    return [o for o in dump["objects"] if o["name"] == name]


def obj(dump, name):
    found = objects(dump, name)
    check(len(found) == 1, f"one object named {name}, found {len(found)}")
    return found[0]


def audio(dump, op=None, channel=None):
    return [a for a in dump["audio"] if (op is None or a["op"] == op) and (channel is None or a["channel"] == channel)]


def main(tests):
    """Runs each (name, function) and prints one line each; exit status 1 on any failure."""
    import sys
    exe = sys.argv[1]
    failed = 0
    for name, fn in tests:
        try:
            fn(exe)
            print(f"{name}: ok")
        except Failure as e:
            failed += 1
            print(f"{name}: FAIL: {e}")
    print(f"{len(tests) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
