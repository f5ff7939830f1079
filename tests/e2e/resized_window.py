"""A real window on a virtual X display, opened at 960 x 640 and then resized to
1920 x 1080 (16:9, so the content area stands between side margins): the answer panels of
the pause popup must slide out beyond the window's new edges, not only beyond the edges
it had at start-up.

    tests/e2e/resized_window.py path/to/algebra-frothwell

Needs Xvfb and xdotool. The game is driven by a script on its standard input; its dump
says where the panels went."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

TITLE = "Algebra Frothwell"


def fail(what, log=""):
    print(f"resized_window: FAIL: {what}")
    if log:
        print("---- game output (last 30 lines) ----")
        print("\n".join(log.splitlines()[-30:]))
    sys.exit(1)


def start_display(work):
    """Xvfb on the first free display number from a random start."""
    base = 99 + int.from_bytes(os.urandom(2), "little") % 400
    for n in range(base, base + 50):
        if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
                                stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
        for _ in range(50):
            if xvfb.poll() is not None:
                break
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=f":{n}"),
                              capture_output=True).returncode == 0:
                return xvfb, f":{n}"
            time.sleep(0.1)
        xvfb.kill()
        xvfb.wait()
    fail("could not start Xvfb")


def main():
    exe = sys.argv[1]
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            fail(f"{tool} is not installed")
    work = tempfile.mkdtemp(prefix="resized_window.")
    docs = tempfile.mkdtemp(prefix="resized_window_docs.")
    xvfb, display = start_display(work)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("WAYLAND_DISPLAY", None)
    log_path = os.path.join(work, "game.log")
    game = subprocess.Popen([exe, "--documents", docs, "--screen", "960x640", "--seed", "3", "--script", "-"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(log_path, "w"),
                            text=True, env=env)
    try:
        window = ""
        for _ in range(150):
            if game.poll() is not None:
                fail("the game exited before opening a window", open(log_path).read())
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                                   capture_output=True, text=True, env=env).stdout.split()
            if found:
                window = found[0]
                break
            time.sleep(0.2)
        if not window:
            fail("no visible window within 30 s", open(log_path).read())
        subprocess.run(["xdotool", "windowsize", window, "1920", "1080"], check=True, env=env)

        def send(*lines):
            for line in lines:
                game.stdin.write(line + "\n")
            game.stdin.flush()

        def dump():
            send("dump -")
            while True:
                line = game.stdout.readline()
                if not line:
                    fail("the game ended", open(log_path).read())
                if line.startswith('{"'):
                    return json.loads(line)

        send("wait 2700", "level add 1", "wait 1500", "tap pause", "wait 1200")
        d = dump()
        send("quit")
        game.stdin.close()
        game.wait(timeout=30)

        objects = {o["name"]: o for o in d["objects"]}
        # 1920 x 1080 holds the 480 x 320 content at 3.375 pixels a point: 1620 pixels wide,
        # with 150 pixels (44.4 points) of margin on either side.
        margin = (1920 / min(1920 / 480, 1080 / 320) - 480) / 2
        left, right = objects["panel_left"], objects["panel_right"]
        if d["screen"]["popup"] != "pause":
            fail(f"no pause popup: {d['screen']}")
        for name, o, out in (("left", left, left["x"] + left["width"] / 2 <= -margin + 0.01),
                             ("right", right, right["x"] - right["width"] / 2 >= 480 + margin - 0.01)):
            if o["visible"] and o["effectiveAlpha"] > 0 and not out:
                fail(f"the {name} panel stands in the window: x {o['x']}, width {o['width']}, margin {margin:.1f}")
        print(f"resized_window: ok (panels out of sight beyond a {margin:.1f}-point margin)")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(docs, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
