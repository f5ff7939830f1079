#!/usr/bin/python3
"""The bundled fonts as the web page loads them, and which characters each one has.

    fonts.py FONT_DIR OUT_DIR TEXT_FILE...

Writes into OUT_DIR every font of FONT_DIR under its own name, and OUT_DIR/coverage.json:
{"name": [[first, last], ...]} with the code points each font has a glyph for, so that
the page picks a text's font by the same rule as the desktop (the first font of the
family that has every character of the text).

Browsers read single fonts only: a collection (.ttc) goes in as its first font, as the
desktop opens it. A collection is also cut down to the characters the game's texts use
(every character of TEXT_FILE..., the sources and data that hold them, and printable
ASCII): the full CJK collection is several megabytes of glyphs no text of the game shows.

Every font is written in the WOFF2 format under the name the game knows it by: the same
outlines, hints and tables, compressed (a third of the bytes for the fallback font). The
page hands the bytes to the browser's FontFace, which reads the format by its content.
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def used_characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        with open(path, encoding="utf-8", errors="ignore") as f:
            chars.update(f.read())
    return {c for c in chars if ord(c) >= 0x20}


def ranges(codepoints):
    out = []
    for c in sorted(codepoints):
        if out and out[-1][1] == c - 1:
            out[-1][1] = c
        else:
            out.append([c, c])
    return out


def main():
    if len(sys.argv) < 3:
        print("usage: fonts.py FONT_DIR OUT_DIR TEXT_FILE...", file=sys.stderr)
        return 2
    src, out, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    chars = None
    coverage = {}
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        if name.lower().endswith(".ttc"):
            font = TTCollection(path).fonts[0]
            if chars is None:
                chars = used_characters(texts)
            options = subset.Options()
            options.layout_features = ["*"]
            options.name_IDs = ["*"]
            options.name_languages = ["*"]
            options.notdef_outline = True
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes={ord(c) for c in chars})
            subsetter.subset(font)
        elif name.lower().endswith((".ttf", ".otf")):
            font = TTFont(path)
        else:
            continue
        coverage[name] = ranges(font.getBestCmap().keys())
        font.flavor = "woff2"
        font.save(os.path.join(out, name))
    with open(os.path.join(out, "coverage.json"), "w") as f:
        json.dump(coverage, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
