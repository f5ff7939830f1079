#!/usr/bin/python3
"""The resource folder as the web page loads it: smaller to download, the same to see.

    assets.py RES_DIR OUT_DIR CACHE_DIR

Writes into OUT_DIR (emptied first) every file of RES_DIR but the fonts (fonts/*.ttf,
*.ttc, *.otf: tools/web/fonts.py makes those), with two changes:

- a PNG is recompressed losslessly with zopflipng (the same pixels, fewer bytes), the
  smaller of the two kept; the results are kept in CACHE_DIR by the original's SHA-256,
  so that only a new or changed image costs the time again (the images no longer in
  RES_DIR leave the cache);
- a file whose bytes equal an earlier one's (in sorted order) is written once: the later
  names go into OUT_DIR/shared-files.txt, one "NAME<TAB>ORIGINAL" line each, both
  relative to the folder, and the page links each NAME to its ORIGINAL before the game
  starts (the titles of languages that share one picture, such as es and pt).

shared-files.txt is always written, last: it marks the folder complete.
"""
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys

from service_worker import folder_files

SHARED = "shared-files.txt"
FONT_EXTENSIONS = (".ttf", ".ttc", ".otf")
# Lossless: no --lossy_transparent, no --lossy_8bit. One iteration finds nearly all of
# what fifteen do (the filter strategies tried make most of the difference) in a third
# of the time.
ZOPFLIPNG = ["zopflipng", "-y", "--iterations=1"]


def resource_files(res):
    """The files to ship, as paths relative to `res` with "/", in sorted order."""
    return [rel for rel in folder_files(res)
            if not (rel.startswith("fonts/") and rel.lower().endswith(FONT_EXTENSIONS))]


def recompressed(data, cache):
    """A PNG's bytes recompressed (through the cache), or `data` when that is not smaller."""
    key = hashlib.sha256(data).hexdigest()
    kept = os.path.join(cache, key + ".png")
    if not os.path.exists(kept):
        work = kept + f".{os.getpid()}.tmp"
        source = work + ".in.png"
        with open(source, "wb") as f:
            f.write(data)
        try:
            done = subprocess.run(ZOPFLIPNG + [source, work], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True)
            if done.returncode != 0 or not os.path.exists(work):
                print(f"assets.py: zopflipng could not recompress an image ({done.stderr.strip()}): "
                      "it is shipped as it is", file=sys.stderr)
                return data
            os.replace(work, kept)
        finally:
            for leftover in (source, work):
                if os.path.exists(leftover):
                    os.remove(leftover)
    with open(kept, "rb") as f:
        small = f.read()
    return small if len(small) < len(data) else data


def jobs():
    try:
        return max(1, int(os.environ.get("FROTHWELL_JOBS", "6")))
    except ValueError:
        return 6


def main():
    if len(sys.argv) != 4:
        print("usage: assets.py RES_DIR OUT_DIR CACHE_DIR", file=sys.stderr)
        return 2
    res, out, cache = sys.argv[1:]
    if shutil.which(ZOPFLIPNG[0]) is None:
        print("assets.py: zopflipng is missing (Debian's zopfli; tools/setup.sh --web installs it)", file=sys.stderr)
        return 1
    os.makedirs(cache, exist_ok=True)
    if os.path.exists(out):
        shutil.rmtree(out)
    os.makedirs(out)

    first_of = {}  # digest -> the first name with those bytes
    shared = []
    unique = {}  # name -> bytes, of the files written
    for rel in resource_files(res):
        with open(os.path.join(res, rel), "rb") as f:
            data = f.read()
        digest = hashlib.sha256(data).digest()
        if digest in first_of:
            shared.append((rel, first_of[digest]))
        else:
            first_of[digest] = rel
            unique[rel] = data

    def write(rel):
        data = unique[rel]
        if rel.lower().endswith(".png"):
            data = recompressed(data, cache)
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
        list(pool.map(write, unique))
    used = {hashlib.sha256(data).hexdigest() + ".png" for rel, data in unique.items() if rel.lower().endswith(".png")}
    for name in os.listdir(cache):
        if name.endswith(".png") and name not in used:
            os.remove(os.path.join(cache, name))
    with open(os.path.join(out, SHARED), "w", encoding="utf-8") as f:
        f.writelines(f"{name}\t{original}\n" for name, original in shared)
    return 0


if __name__ == "__main__":
    sys.exit(main())
