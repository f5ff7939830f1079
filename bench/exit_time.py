#!/usr/bin/env python3
"""Exit time with an analytics request in flight to a collector that never answers.

    bench/exit_time.py [GAME_EXECUTABLE]   (default build/algebra-frothwell; RUNS=N)

A collector on 127.0.0.1 accepts every connection and never answers. The game runs to
the home screen (whose hit is then in flight), writes a dump and quits; the figure is
the time from the dump file's appearance to the end of the process (median of RUNS
runs), against the same run with a collector that refuses connections (nothing in
flight). Headless, and in a real window when Xvfb is there."""
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "algebra-frothwell")
RUNS = int(os.environ.get("RUNS", "9"))


class HangingCollector:
    """Accepts connections on 127.0.0.1 and holds them open, unanswered, until closed."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.sock.settimeout(0.2)
        self.conns = []
        self.stop = False
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def host(self):
        return f"127.0.0.1:{self.sock.getsockname()[1]}"

    def serve(self):
        deadline = time.monotonic() + 600  # never outlives a forgotten run
        while not self.stop and time.monotonic() < deadline:
            try:
                conn, _ = self.sock.accept()
                self.conns.append(conn)
            except socket.timeout:
                pass

    def close(self):
        self.stop = True
        self.thread.join()
        for c in self.conns:
            c.close()
        self.sock.close()


def refusing_host():
    """An address on 127.0.0.1 where nothing listens."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    host = f"127.0.0.1:{s.getsockname()[1]}"
    s.close()
    return host


def one_run(work, host, env, headless):
    dump = os.path.join(work, "dump.json")
    if os.path.exists(dump):
        os.remove(dump)
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        # The home screen's hit goes out at about 2.5 s; the real sleep lets it connect.
        f.write(f"wait 3000\nsleep 300\ndump {dump}\nquit\n")
    cmd = [EXE, "--documents", os.path.join(work, "docs"), "--script", script, "--analytics-host", host, "--lang",
           "en-US"] + (["--headless"] if headless else [])
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    seen = None
    while p.poll() is None:
        if seen is None and os.path.exists(dump):
            seen = time.monotonic()
        time.sleep(0.0005)
    ended = time.monotonic()
    if seen is None or p.returncode != 0:
        sys.exit(f"exit_time: the run did not reach its dump (exit {p.returncode}): {' '.join(cmd)}")
    return (ended - seen) * 1000


def figures(work, env, headless, label):
    collector = HangingCollector()
    try:
        hanging = [one_run(work, collector.host(), env, headless) for _ in range(RUNS)]
    finally:
        collector.close()
    refused = [one_run(work, refusing_host(), env, headless) for _ in range(RUNS)]
    print(f"{label}: dump to exit with a request in flight to a silent collector: "
          f"{statistics.median(hanging):.0f} ms (median of {RUNS}, max {max(hanging):.0f}); "
          f"with nothing in flight: {statistics.median(refused):.0f} ms")


def main():
    work = tempfile.mkdtemp(prefix="frothwell-exit-")
    xvfb = None
    try:
        figures(work, dict(os.environ), True, "headless")
        if shutil.which("Xvfb"):
            r, w = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                    pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(w)
            display = os.read(r, 16).decode().strip()
            os.close(r)
            env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy")
            figures(work, env, False, "window")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
