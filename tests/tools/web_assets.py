#!/usr/bin/python3
"""The web build's resource step (tools/web/assets.py) on a small folder: every image the
same pixels in fewer or as many bytes, files of equal bytes shipped once and listed for
linking, the fonts left to their own step, and an image recompressed once only (the cache
serves the next build without the tool)."""
import io
import os
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "tools", "web", "assets.py")


def png(mode, size, pixel):
    """A PNG saved without effort (so that it can be made smaller) of pixel(x, y)."""
    image = Image.new(mode, size)
    image.putdata([pixel(x, y) for y in range(size[1]) for x in range(size[0])])
    out = io.BytesIO()
    image.save(out, "PNG", compress_level=1)
    return out.getvalue()


def pixels(data):
    image = Image.open(io.BytesIO(data))
    return image.size, list(image.convert("RGBA").getdata())


def tree(folder):
    out = {}
    for base, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(base, f)
            out[os.path.relpath(path, folder)] = open(path, "rb").read()
    return out


def run(res, out, cache, path=None):
    env = dict(os.environ, FROTHWELL_JOBS="2")
    if path is not None:
        env["PATH"] = path
    return subprocess.run([sys.executable, ASSETS, res, out, cache], env=env, capture_output=True, text=True)


def check(ok, what):
    if not ok:
        raise AssertionError(what)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        res, out, cache = (os.path.join(tmp, n) for n in ("res", "out", "cache"))
        title = png("RGBA", (64, 32), lambda x, y: (x * 4, y * 8, 128, 255 if x < 48 else x))
        files = {
            "images/title_es.png": title,
            "images/title_pt.png": title,
            "images/half.png": png("RGBA", (20, 20), lambda x, y: (255, 0, 0, 0 if x < 10 else 255)),
            "images/grey.png": png("L", (16, 16), lambda x, y: x * 16),
            "Music/a.ogg": b"OggS one",
            "sounds/b.ogg": b"OggS one",
            "fonts/README.md": b"# Fonts",
            "fonts/face.ttf": b"a font",
            "fonts/set.ttc": b"a collection",
        }
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(res, name)), exist_ok=True)
            open(os.path.join(res, name), "wb").write(data)
        os.makedirs(out)
        open(os.path.join(out, "stale.png"), "wb").write(b"from an older build")

        done = run(res, out, cache)
        check(done.returncode == 0, f"assets.py failed: {done.stderr}")
        got = tree(out)
        shared = got.pop("shared-files.txt").decode()
        check(shared == "images/title_pt.png\timages/title_es.png\nsounds/b.ogg\tMusic/a.ogg\n",
              f"the names that share an earlier file's bytes: {shared!r}")
        want = {n for n in files if n not in ("images/title_pt.png", "sounds/b.ogg", "fonts/face.ttf", "fonts/set.ttc")}
        check(set(got) == want, f"the files written (no font, no copy, nothing stale): {sorted(got)}")
        for name in want:
            if name.endswith(".png"):
                check(pixels(got[name]) == pixels(files[name]), f"{name}: the same pixels")
                check(len(got[name]) <= len(files[name]), f"{name}: {len(got[name])} bytes, not {len(files[name])}")
            else:
                check(got[name] == files[name], f"{name}: the same bytes")
        check(len(got["images/title_es.png"]) < len(title), "a loosely packed image comes out smaller")

        # Without the tool on PATH, a build with the cache gives the same folder; one
        # with an image the cache has not seen stops and names the package.
        bare = os.path.join(tmp, "bin")
        os.makedirs(bare)
        check(run(res, out, cache, path=bare).returncode == 1, "without zopflipng the step stops")
        check("zopfli" in run(res, out, cache, path=bare).stderr, "and names the package to install")
        fake = os.path.join(bare, "zopflipng")
        open(fake, "w").write("#!/bin/sh\nexit 1\n")
        os.chmod(fake, 0o755)
        done = run(res, out, cache, path=bare)
        check(done.returncode == 0 and done.stderr == "", f"the cached images need no tool: {done.stderr}")
        check(tree(out) == dict(got, **{"shared-files.txt": shared.encode()}), "the same folder from the cache")
        # A tool that fails on a new image: the image goes out as it is, with a line saying so.
        new = png("RGB", (8, 8), lambda x, y: (x, y, 0))
        open(os.path.join(res, "images/new.png"), "wb").write(new)
        done = run(res, out, cache, path=bare)
        check(done.returncode == 0 and "shipped as it is" in done.stderr, f"a failed recompression: {done.stderr}")
        check(open(os.path.join(out, "images/new.png"), "rb").read() == new, "the image shipped unchanged")
        # An image no longer among the resources leaves the cache; the others stay.
        check(run(res, out, cache).returncode == 0, "a build with the tool back")
        kept = len(os.listdir(cache))
        os.remove(os.path.join(res, "images/grey.png"))
        check(run(res, out, cache).returncode == 0 and len(os.listdir(cache)) == kept - 1,
              f"the cache keeps the images in use: {sorted(os.listdir(cache))}")
    print("web_assets: every check passed")


if __name__ == "__main__":
    main()
