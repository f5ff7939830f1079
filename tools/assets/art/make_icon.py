#!/usr/bin/python3
"""Writes the SVG source of the application icon (the desktop menu's picture).

usage: make_icon.py OUT_FILE FONT_DIR [--full-bleed]

The icon is drawn from the game's own pieces: a rounded tile of the game's sky
and water with the deep blue bubble of the play screen carrying an "x".
With --full-bleed the sky fills the whole square and the pieces shrink into its
middle four fifths, for home screens that cut the icon to a shape of their own
(a web app's maskable icon, an Apple touch icon).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svg import Doc, group, rect
import style
from style import NAVY, WHITE, soap_bubble, sparkle
import make_images

SIZE = 256


def pieces(doc):
    """The bubbles, the "x" and the sparkle, on a 256-unit square."""
    art = []
    art.append(soap_bubble(doc, 54, 62, 22, tint="#ffa9d8", phase=0.3))
    art.append(soap_bubble(doc, 206, 196, 16, tint="#8eeedc", phase=0.7))
    art.append(soap_bubble(doc, 128, 134, 92, tint="#68c0f4", phase=0.1, depth=0.9))
    art.append(make_images.bubbly_line(doc, "x", 128, 168, 150, 150,
                                       "#ffe651", "#ff9419", 3))
    art.append(sparkle(200, 58, 12, WHITE, 0.9))
    return art


def sky(doc):
    return doc.linear([(0.0, style.SKY_TOP, 1), (0.55, style.SKY_MID, 1),
                       (1.0, style.WATER_DEEP, 1)])


def app_icon():
    doc = Doc(SIZE, SIZE)
    tile = rect(8, 8, SIZE - 16, SIZE - 16, rx=48, fill=sky(doc), stroke=NAVY, stroke_width=6)
    art = [tile] + pieces(doc)
    doc.add(group(art, clip_path=doc.clip(rect(8, 8, SIZE - 16, SIZE - 16, rx=48))))
    doc.add(rect(8, 8, SIZE - 16, SIZE - 16, rx=48, fill="none", stroke=NAVY,
                 stroke_width=6))
    return doc


def full_bleed_icon():
    doc = Doc(SIZE, SIZE)
    doc.add(rect(0, 0, SIZE, SIZE, fill=sky(doc)))
    inset = SIZE / 10
    doc.add(group(pieces(doc), transform=f"translate({inset} {inset}) scale(0.8)"))
    return doc


def main():
    out_file, font_dir = sys.argv[1], sys.argv[2]
    style.FONT_DIR = font_dir
    icon = full_bleed_icon() if "--full-bleed" in sys.argv[3:] else app_icon()
    with open(out_file, "w") as f:
        f.write(icon.to_string())


if __name__ == "__main__":
    main()
