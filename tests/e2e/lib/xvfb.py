"""Shared by the end-to-end checks written in Python: the game in a real window on a
virtual X display of its own (no window manager), driven by a script on its standard
input ("dump -" reads its state back as one JSON line).

    with ScriptedWindow("check_name", exe, "1920x1080", "--seed", "3") as w:
        w.send("wait 2700")
        d = w.dump()
        w.close()
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

TITLE = "Algebra Frothwell"


class ScriptedWindow:
    def __init__(self, name, exe, display_size, *args):
        self.name = name
        self.game = None
        self.xvfb = None
        self.work = tempfile.mkdtemp(prefix=f"{name}.")
        self.docs = tempfile.mkdtemp(prefix=f"{name}_docs.")
        self.log_path = os.path.join(self.work, "game.log")
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                self.fail(f"{tool} is not installed")
        self.xvfb, display = self._start_display(display_size)
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.game = subprocess.Popen([exe, "--documents", self.docs, "--screen", "960x640", *args, "--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=open(self.log_path, "w"), text=True, env=self.env)
        self.window = self._await_window()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.docs, ignore_errors=True)
        shutil.rmtree(self.work, ignore_errors=True)

    def fail(self, what):
        print(f"{self.name}: FAIL: {what}")
        log = open(self.log_path).read() if os.path.exists(self.log_path) else ""
        if log:
            print("---- game output (last 30 lines) ----")
            print("\n".join(log.splitlines()[-30:]))
        self.__exit__()
        sys.exit(1)

    def send(self, *lines):
        for line in lines:
            self.game.stdin.write(line + "\n")
        self.game.stdin.flush()

    def dump(self):
        self.send("dump -")
        while True:
            line = self.game.stdout.readline()
            if not line:
                self.fail("the game ended")
            if line.startswith('{"'):
                return json.loads(line)

    def close(self):
        """Quits the game and gives its exit status."""
        self.send("quit")
        self.game.stdin.close()
        return self.game.wait(timeout=30)

    def _start_display(self, size):
        """Xvfb on the first free display number from a random start."""
        base = 99 + int.from_bytes(os.urandom(2), "little") % 400
        for n in range(base, base + 50):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{size}x24", "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.work, "xvfb.log"), "w"))
            for _ in range(50):
                if xvfb.poll() is not None:
                    break
                if subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=f":{n}"),
                                  capture_output=True).returncode == 0:
                    return xvfb, f":{n}"
                time.sleep(0.1)
            xvfb.kill()
            xvfb.wait()
        self.fail("could not start Xvfb")

    def _await_window(self):
        """The id of the game's visible window, within 30 s."""
        for _ in range(150):
            if self.game.poll() is not None:
                self.fail("the game exited before opening a window")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                                   capture_output=True, text=True, env=self.env).stdout.split()
            if found:
                return found[0]
            time.sleep(0.2)
        self.fail("no visible window within 30 s")
