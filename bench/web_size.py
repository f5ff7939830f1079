#!/usr/bin/python3
"""Where the bytes of the web page's folder go: raw and gzip -9 (as a static server sends
them compressed), by kind of file, with the resources inside app.data counted by their
own kind, and the folder's total against the goal.

    bench/web_size.py [SITE]      (default build-web/site, made by tools/web/build.sh)

The folder's total is the sum over its files as they are sent (app.data compressed whole).
Inside app.data, each packed file is compressed on its own: those figures show the share
of each kind, and add up to about the package's own.
"""
import gzip
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
from service_worker import site_files  # noqa: E402

MB = 1000 * 1000  # the goal is in millions of bytes
GOAL_MB = 8
KINDS = {".png": "images", ".ogg": "sounds", ".mp3": "sounds", ".m4a": "sounds", ".wav": "sounds",
         ".ttf": "fonts", ".ttc": "fonts", ".otf": "fonts", ".wasm": "code", ".js": "code"}


def kind(name):
    if name.startswith("icons/") or name == "icon.png":
        return "page icons"
    if name.endswith((".html", ".webmanifest")):
        return "page"
    return KINDS.get(os.path.splitext(name)[1].lower(), "other")


def packed_files(site):
    """(name, bytes) of each file inside app.data, from the package's list in app.js."""
    text = open(os.path.join(site, "app.js"), encoding="utf-8").read()
    at = text.find('loadPackage({"files":')
    if at < 0:
        return []
    files = json.JSONDecoder().raw_decode(text, at + len("loadPackage("))[0]["files"]
    data = open(os.path.join(site, "app.data"), "rb").read()
    return [(f["filename"].lstrip("/"), data[int(f["start"]):int(f["end"])]) for f in files]


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "site")
    if not os.path.isfile(os.path.join(site, "app.data")):
        sys.exit(f"no web build at {site} (tools/web/build.sh)")
    rows = {}  # kind -> [files, raw, gzip]

    def count(what, data):
        row = rows.setdefault(what, [0, 0, 0])
        row[0] += 1
        row[1] += len(data)
        row[2] += len(gzip.compress(data, 9))

    total = packed = 0
    for name in site_files(site) + ["sw.js"]:
        data = open(os.path.join(site, name), "rb").read()
        total += len(data)
        packed += len(gzip.compress(data, 9))
        if name != "app.data":
            count(kind(name), data)
    inside = packed_files(site)
    for name, data in inside:
        count("app.data: " + kind(name), data)

    print(f"{site}")
    print(f"  {'kind':24} {'files':>5} {'raw MB':>8} {'gzip MB':>8}")
    for what, (n, raw, z) in sorted(rows.items(), key=lambda r: -r[1][2]):
        print(f"  {what:24} {n:5} {raw / MB:8.2f} {z / MB:8.2f}")
    print(f"  {'folder':24} {'':5} {total / MB:8.2f} {packed / MB:8.2f}   (goal {GOAL_MB} MB gzip; MB = 10^6 bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
