#!/usr/bin/python3
"""Writes SITE/sw.js, the page's service worker (tools/web/sw.js), for the files the
folder holds now: their list, and the build's name, the first 16 hex digits of the
SHA-256 of every file's name and bytes. Run it last, once the folder is complete.

usage: service_worker.py SITE
"""
import hashlib
import json
import os
import sys

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sw.js")


def folder_files(top):
    """The files under `top`, as paths relative to it with "/", in order."""
    out = []
    for folder, dirs, files in os.walk(top):
        dirs.sort()
        out += [os.path.relpath(os.path.join(folder, f), top).replace(os.sep, "/") for f in sorted(files)]
    return out


def site_files(site):
    """The folder's files (sw.js aside), as paths relative to it with "/", in order."""
    return [path for path in folder_files(site) if path != "sw.js"]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: service_worker.py SITE")
    site = sys.argv[1]
    files = site_files(site)
    digest = hashlib.sha256()
    for path in files:
        with open(os.path.join(site, path), "rb") as f:
            data = f.read()
        digest.update(f"{path}\0{len(data)}\0".encode())
        digest.update(data)
    with open(TEMPLATE, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@BUILD@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
