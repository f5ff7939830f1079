#!/usr/bin/python3
"""Writes the SVG source of every game image.

usage: make_images.py OUT_DIR FONT_DIR [name ...]

For each image it writes OUT_DIR/<name>.svg and appends a line
"<name>.svg <res path> <width> <height> <scales>" to OUT_DIR/list.txt
(sizes in points; scales like "1,2": build.sh renders the picture at each,
naming the 2x one "<stem>@2x.png").  Text is turned into outlines from the
fonts in FONT_DIR, so rendering needs no installed fonts.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svg import (Doc, arc, circle, ellipse, group, mix, n, path, polar, rect,
                 smooth_closed, star)
import style
import textpath
from style import (INK, LEMON, LILAC, MINT, NAVY, PINK, WHITE, YELLOW,
                   glossy_circle_button, soap_bubble, sparkle)

IMG = "res_algebra/images/"
RECIPES = []


def recipe(res_path, w, h, scales=(1, 2)):
    """Register an image of w x h points.  It is rendered at each scale;
    scale 2 gets the '@2x' name unless the name already carries it."""
    def wrap(fn):
        RECIPES.append((fn.__name__, res_path, w, h, scales, fn))
        return fn
    return wrap


def in_cell(doc, x, y, w, h, content):
    """Clip a sprite frame to its cell so glows never bleed into neighbours."""
    return group(content, clip_path=doc.clip(rect(x, y, w, h)))


# menu bubbles ----------------------------------------------------------
FRAMES = 7


def bubble_sheet(size, tint, seed):
    doc = Doc(size * FRAMES, size)
    rnd = random.Random(seed)
    start = rnd.random()
    for k in range(FRAMES):
        t = k / float(FRAMES)            # one full cycle over the 7 frames
        squash = 0.045 * math.sin(2 * math.pi * t)
        cx = size * k + size / 2.0
        r = size / 2.0 * 0.90
        doc.add(in_cell(doc, size * k, 0, size, size,
                        soap_bubble(doc, cx, size / 2.0, r, tint=tint,
                                    phase=(start + t) % 1.0, squash=squash)))
    return doc


@recipe(IMG + "buble1.png", 37 * FRAMES, 37)
def buble1():
    return bubble_sheet(37, "#ffa9d8", 1)


@recipe(IMG + "buble2.png", 52 * FRAMES, 52)
def buble2():
    return bubble_sheet(52, "#8fd6f6", 2)


@recipe(IMG + "buble3.png", 76 * FRAMES, 76)
def buble3():
    return bubble_sheet(76, "#b9b0ff", 3)


@recipe(IMG + "buble4.png", 99 * FRAMES, 99)
def buble4():
    return bubble_sheet(99, "#8eeedc", 4)


# play bubble and its pop ---------------------------------------------------
PLAY_TINT = "#6cc4f4"


def pop_frame(doc, cx, cy, r, stage, rnd):
    """stage 0..3: bursting ring, splash droplets, sparkles, nearly gone."""
    out = []
    burst = [1.05, 1.22, 1.38, 1.5][stage]
    fade = [1.0, 0.85, 0.6, 0.3][stage]
    # leftover film: broken arcs of the rim, flying outward
    if stage <= 1:
        pieces = 7
        for i in range(pieces):
            a0 = i * 360.0 / pieces + rnd.uniform(-8, 8) + stage * 12
            span = [34, 18][stage] + rnd.uniform(-4, 4)
            rr = r * burst * rnd.uniform(0.92, 1.04)
            out.append(path(arc(cx, cy, rr, a0, a0 + span), fill="none",
                            stroke=style.film_gradient(doc, a0), stroke_width=r * [0.16, 0.10][stage],
                            stroke_linecap="round", opacity=0.9 * fade))
            out.append(path(arc(cx, cy, rr, a0 + 3, a0 + span * 0.6), fill="none",
                            stroke=WHITE, stroke_width=r * [0.06, 0.04][stage],
                            stroke_linecap="round", opacity=0.9 * fade))
    if stage == 0:
        # the pale ghost of the skin, just let go
        out.append(circle(cx, cy, r * 0.92, fill=PLAY_TINT, opacity=0.22))
        out.append(circle(cx, cy, r * 0.55, fill=WHITE, opacity=0.25,
                          filter=doc.blur(r * 0.2)))
    # droplets: little glossy beads thrown outwards
    if 1 <= stage <= 2:
        count = 10
        for i in range(count):
            a = i * 360.0 / count + rnd.uniform(-10, 10) + stage * 9
            dist = r * ([0, 1.0, 1.3][stage] + rnd.uniform(-0.1, 0.12))
            dr = r * ([0, 0.11, 0.075][stage] * rnd.uniform(0.7, 1.2))
            x, y = polar(cx, cy, dist, a)
            out.append(circle(x, y, dr, fill=mix(PLAY_TINT, NAVY, 0.1), opacity=0.9 * fade,
                              stroke=WHITE, stroke_width=dr * 0.35))
            out.append(circle(x - dr * 0.3, y - dr * 0.3, dr * 0.35, fill=WHITE,
                              opacity=0.95 * fade))
    # sparkles
    spark = {0: 0, 1: 3, 2: 6, 3: 4}[stage]
    for i in range(spark):
        a = rnd.uniform(0, 360)
        dist = r * rnd.uniform(0.3, [0, 0.9, 1.2, 1.35][stage])
        x, y = polar(cx, cy, dist, a)
        s = r * rnd.uniform(0.14, 0.24) * (1.0 if stage < 3 else 0.7)
        color = [LEMON, WHITE, "#bff4ff"][i % 3]
        out.append(sparkle(x, y, s, color, alpha=[1, 1, 0.95, 0.45][stage]))
    return group(out)


@recipe(IMG + "bubble_effects.png", 210, 140)
def bubble_effects():
    doc = Doc(210, 140)
    rnd = random.Random(7)
    r = 30.0
    centres = [(35 + 70 * (i % 3), 35 + 70 * (i // 3)) for i in range(6)]
    frames = [
        soap_bubble(doc, centres[0][0], centres[0][1], r, tint=PLAY_TINT,
                    phase=0.15, depth=1.0),
        soap_bubble(doc, centres[1][0], centres[1][1], r * 0.95, tint=PLAY_TINT,
                    phase=0.15, depth=0.9, glow="#ffe46b"),
    ]
    for stage in range(4):
        cx, cy = centres[2 + stage]
        frames.append(pop_frame(doc, cx, cy, r * 0.8, stage, rnd))
    for (cx, cy), g in zip(centres, frames):
        doc.add(in_cell(doc, cx - 35, cy - 35, 70, 70, g))
    return doc


# HUD --------------------------------------------------------------------
@recipe(IMG + "heart.png", 22, 20)
def heart_png():
    doc = Doc(22, 20)
    doc.add(style.heart(doc, 0, 0))
    return doc


def hud_cloud(mirror):
    doc = Doc(150, 56)
    lobes = [(6, 27, 138, 25), (24, 31, 13), (46, 22, 16), (75, 18.5, 17.5),
             (103, 21, 15.5), (126, 29, 13), (138, 38, 9.5)]
    if mirror:
        lobes = [(150 - s[0], s[1], s[2]) if len(s) == 3 else
                 (150 - s[0] - s[2], s[1], s[2], s[3]) for s in lobes]
    doc.add(style.cloud(doc, lobes, "#ffffff", "#dcecff", "#8fb4e8", 1.8))
    return doc


@recipe(IMG + "cloud_left.png", 150, 56)
def cloud_left():
    return hud_cloud(False)


@recipe(IMG + "cloud_right.png", 150, 56)
def cloud_right():
    return hud_cloud(True)


@recipe(IMG + "cloud.png", 320, 200)
def cloud_png():
    doc = Doc(320, 200)
    lobes = [(14, 92, 292, 92), (58, 98, 40), (104, 64, 46), (162, 50, 48),
             (218, 62, 44), (262, 94, 40), (30, 140, 24), (290, 138, 24),
             (90, 150, 36), (160, 152, 38), (230, 150, 36)]
    doc.add(style.cloud(doc, lobes, "#a9b9f7", "#7d8ee2", "#4d5cb3", 3.5,
                        shadow=0.22))
    return doc


@recipe(IMG + "pause.png", 36, 36)
def pause():
    doc = Doc(36, 36)
    r = 15.8
    doc.add(glossy_circle_button(doc, 18, 17.2, r))
    bars = [rect(12.2, 10.8, 4.4, 12.6, rx=1.8, fill=WHITE),
            rect(19.4, 10.8, 4.4, 12.6, rx=1.8, fill=WHITE)]
    doc.add(style.icon_shadow(doc, bars, r))
    return doc


@recipe(IMG + "guide_hand.png", 40, 48)
def guide_hand():
    """The first-level guide's pointing hand: a white cartoon glove with a navy outline,
    index finger up; its fingertip is the image's top centre."""
    doc = Doc(40, 48)
    finger = rect(9.5, 2.5, 9, 27, rx=4.5)
    palm = rect(8, 20, 25, 21, rx=8)
    knuckles = [circle(22.2, 22.6, 4.1), circle(27.4, 23.8, 3.9), circle(31, 27.6, 3.5)]
    thumb = ellipse(12.5, 32.5, 7.4, 4.4, transform="rotate(-18 12.5 32.5)")
    cuff = rect(9.5, 38.5, 21, 8, rx=2.6)
    parts = [finger, palm] + knuckles
    # a soft shadow, then the outline of the whole (each piece stroked), then the fills
    doc.add(group([rect(9, 4.5, 26, 40, rx=9)], fill=INK, opacity=0.18, filter=doc.blur(1.6)))
    doc.add(group([cuff] + parts + [thumb], fill=NAVY, stroke=NAVY, stroke_width=3.4,
                  stroke_linejoin="round"))
    doc.add(group([cuff], fill=YELLOW))
    doc.add(group(parts, fill=WHITE))
    # the thumb lies across the palm, drawn with its own outline
    doc.add(ellipse(12.5, 32.5, 7.4, 4.4, transform="rotate(-18 12.5 32.5)", fill=WHITE,
                    stroke=NAVY, stroke_width=1.4))
    # the folded fingers' creases and a highlight down the finger
    doc.add(path("M 19.2 26.4 q 1.2 -2 3.2 -1.8 M 24.6 27.2 q 1.2 -2 3.2 -1.6", fill="none",
                 stroke=NAVY, stroke_width=1.2, stroke_linecap="round", opacity=0.7))
    doc.add(rect(11.4, 5.2, 2.0, 13, rx=1.0, fill="#dff3ff", opacity=0.9))
    return doc


def answer_pill(pressed):
    doc = Doc(88, 40)
    if pressed:
        doc.add(style.pill(doc, 1, 1, 86, 38, "#e9772b", "#ffae5c", "#c4541a",
                           "#8a3510", pressed=True))
    else:
        doc.add(style.pill(doc, 1, 1, 86, 38, style.BUTTON, style.BUTTON_LIGHT,
                           style.BUTTON_DARK, style.BUTTON_EDGE))
    return doc


@recipe(IMG + "1.png", 88, 40)
def answer_normal():
    return answer_pill(False)


@recipe(IMG + "2.png", 88, 40)
def answer_pressed():
    return answer_pill(True)


@recipe(IMG + "bubble_win.png", 100, 56)
def bubble_win():
    doc = Doc(100, 56)
    doc.add(style.pill(doc, 2, 3, 96, 50, "#f0588f", "#ff8fb8", "#c8346c",
                       "#8e1f4c"))
    # soap-film sheen along the rim and a couple of bubble glints
    doc.add(rect(6, 6.5, 88, 38, rx=19, fill="none",
                 stroke=style.film_gradient(doc, 20), stroke_width=2.2,
                 opacity=0.55))
    doc.add(circle(84, 36, 2.2, fill=WHITE, opacity=0.75))
    doc.add(circle(13, 14, 1.4, fill=WHITE, opacity=0.8))
    return doc


# balloons ---------------------------------------------------------------
def balloon(body, light, dark):
    doc = Doc(46, 80)
    cx, cy = 23, 27
    d = ("M23 3C34.5 3 42 12 42 24.5C42 37.5 32.5 48.5 23 50"
         "C13.5 48.5 4 37.5 4 24.5C4 12 11.5 3 23 3Z")
    fill = doc.radial([(0.0, light, 1), (0.55, body, 1), (1.0, dark, 1)],
                      cx=0.38, cy=0.32, r=0.75)
    doc.add(path("M23 50.5C21.5 56 25.5 60 23 65.5C20.5 71 25 74 23 79",
                 fill="none", stroke="#7f88b5", stroke_width=1.1,
                 stroke_linecap="round"))
    doc.add(path(d, fill=fill, stroke=mix(dark, NAVY, 0.35), stroke_width=1.4))
    doc.add(path("M23 49.4L19.6 54.2L26.4 54.2Z", fill=dark,
                 stroke=mix(dark, NAVY, 0.35), stroke_width=1.0,
                 stroke_linejoin="round"))
    doc.add(ellipse(14.5, 16, 4.2, 7.5, fill=WHITE, opacity=0.7,
                    transform="rotate(28 14.5 16)"))
    doc.add(circle(12.6, 27.5, 1.6, fill=WHITE, opacity=0.6))
    return doc


@recipe(IMG + "baloon1.png", 46, 80)
def baloon1():
    return balloon("#ff5f86", "#ffa3b9", "#d8305d")


@recipe(IMG + "baloon2.png", 46, 80)
def baloon2():
    return balloon("#ffc93c", "#fff09a", "#e99a12")


@recipe(IMG + "baloon3.png", 46, 80)
def baloon3():
    return balloon("#48b6f0", "#a9e4ff", "#2479c8")


# menu buttons ---------------------------------------------------------------
@recipe(IMG + "bubble_big.png", 110, 110)
def bubble_big():
    doc = Doc(110, 110)
    doc.add(soap_bubble(doc, 55, 55, 52, tint="#68c0f4", phase=0.1, depth=0.9))
    return doc


@recipe(IMG + "level_bubble.png", 75, 71)
def level_bubble():
    doc = Doc(75, 71)
    # A deeper middle than the menu bubbles: the yellow names must read on it.
    doc.add(soap_bubble(doc, 37.5, 35.5, 33.5, tint="#5f74e0", phase=0.6,
                        depth=1.0, squash=0.02))
    # The names stand over the lower half: a soft navy bed under them there.
    bed = doc.radial([(0.0, NAVY, 0.42), (0.6, NAVY, 0.25), (1.0, NAVY, 0.0)])
    doc.add(ellipse(37.5, 50, 30, 14, fill=bed))
    return doc


ICON_COLOURS = {
    "blue": (style.BUTTON, style.BUTTON_LIGHT, style.BUTTON_DARK, style.BUTTON_EDGE),
    "teal": ("#1faeb0", "#5fdcd8", "#118a8c", "#0b5f6a"),
    "lilac": ("#8a6ee8", "#b7a2ff", "#6448c8", "#40309a"),
    "coral": ("#f26d5b", "#ffa08e", "#d4473a", "#962a22"),
    "green": ("#3bb86a", "#7ee29c", "#23914d", "#176234"),
    "amber": ("#f39a1e", "#ffc766", "#d1760c", "#8f4c06"),
}


def icon_button(size, colour):
    doc = Doc(size, size)
    base, light, dark, edge = ICON_COLOURS[colour]
    r = size * 0.438
    c = size / 2.0
    doc.add(glossy_circle_button(doc, c, c - size * 0.02, r, base, light, dark, edge))
    return doc, c, c - size * 0.02, r


def speaker(cx, cy, s):
    """Speaker body centred left of (cx, cy); s = button radius."""
    k = s / 17.5
    pts = [(-9, -3.6), (-4.6, -3.6), (1, -8.6), (1, 8.6), (-4.6, 3.6), (-9, 3.6)]
    d = "M" + "L".join("%s %s" % (n(cx + x * k), n(cy + y * k)) for x, y in pts) + "Z"
    return path(d, fill=WHITE, stroke=WHITE, stroke_width=2.2 * k,
                stroke_linejoin="round")


@recipe(IMG + "voice.png", 40, 40)
def voice():
    doc, cx, cy, r = icon_button(40, "teal")
    k = r / 17.5
    parts = [speaker(cx - 1.5 * k, cy, r)]
    for rad, w in ((5.2, 2.4), (9.4, 2.4)):
        parts.append(path(arc(cx + 0.5 * k, cy, rad * k, -48, 48), fill="none",
                          stroke=WHITE, stroke_width=w * k, stroke_linecap="round"))
    doc.add(style.icon_shadow(doc, parts, r))
    return doc


@recipe(IMG + "mute.png", 40, 40)
def mute():
    doc, cx, cy, r = icon_button(40, "teal")
    k = r / 17.5
    parts = [speaker(cx - 3 * k, cy, r)]
    x0, x1 = cx + 2.6 * k, cx + 11.4 * k
    parts.append(path("M%s %sL%s %sM%s %sL%s %s" % (
        n(x0), n(cy - 4.4 * k), n(x1), n(cy + 4.4 * k),
        n(x1), n(cy - 4.4 * k), n(x0), n(cy + 4.4 * k)),
        fill="none", stroke=WHITE, stroke_width=2.6 * k, stroke_linecap="round"))
    doc.add(style.icon_shadow(doc, parts, r))
    return doc


@recipe(IMG + "setting.png", 40, 40)
def setting():
    doc, cx, cy, r = icon_button(40, "lilac")
    k = r / 17.5
    pts = []
    for i in range(8):
        t = i * 45.0
        for rad, da in ((8.6, -17), (11.6, -9), (11.6, 9), (8.6, 17)):
            pts.append(polar(cx, cy, rad * k, t + da))
    d = "M" + "L".join("%s %s" % (n(x), n(y)) for x, y in pts) + "Z"
    hole = ("M%s %sA%s %s 0 1 0 %s %sA%s %s 0 1 0 %s %sZ" % (
        n(cx + 3.8 * k), n(cy), n(3.8 * k), n(3.8 * k), n(cx - 3.8 * k), n(cy),
        n(3.8 * k), n(3.8 * k), n(cx + 3.8 * k), n(cy)))
    gear = path(d + hole, fill=WHITE, fill_rule="evenodd", stroke=WHITE,
                stroke_width=1.2 * k, stroke_linejoin="round")
    doc.add(style.icon_shadow(doc, [gear], r))
    return doc


@recipe(IMG + "i.png", 40, 40)
def info():
    doc, cx, cy, r = icon_button(40, "blue")
    k = r / 17.5
    parts = [circle(cx, cy - 7.4 * k, 2.5 * k, fill=WHITE),
             path("M%s %sL%s %sL%s %s" % (n(cx - 2.8 * k), n(cy - 2.2 * k),
                                           n(cx + 0.6 * k), n(cy - 2.2 * k),
                                           n(cx + 0.6 * k), n(cy + 8.4 * k)),
                  fill="none", stroke=WHITE, stroke_width=4.2 * k,
                  stroke_linecap="round", stroke_linejoin="round"),
             path("M%s %sL%s %s" % (n(cx - 3.2 * k), n(cy + 8.4 * k),
                                    n(cx + 4.2 * k), n(cy + 8.4 * k)),
                  fill="none", stroke=WHITE, stroke_width=3.2 * k,
                  stroke_linecap="round")]
    doc.add(style.icon_shadow(doc, parts, r))
    return doc


@recipe(IMG + "help.png", 40, 40)
def help_button():
    """The home screen's way to the how-to-play page: a question mark."""
    doc, cx, cy, r = icon_button(40, "amber")
    k = r / 17.5
    hook = path("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %s" % (
        n(cx - 5.6 * k), n(cy - 4.6 * k),
        n(cx - 5.6 * k), n(cy - 11.4 * k), n(cx + 6 * k), n(cy - 11.6 * k),
        n(cx + 6 * k), n(cy - 4.8 * k),
        n(cx + 6 * k), n(cy - 0.6 * k), n(cx + 0.2 * k), n(cy - 0.4 * k),
        n(cx + 0.2 * k), n(cy + 3.6 * k)),
        fill="none", stroke=WHITE, stroke_width=4.2 * k, stroke_linecap="round",
        stroke_linejoin="round")
    dot = circle(cx + 0.2 * k, cy + 9.2 * k, 2.6 * k, fill=WHITE)
    doc.add(style.icon_shadow(doc, [hook, dot], r))
    return doc


@recipe(IMG + "comfort.png", 40, 40)
def comfort():
    """The settings screen's way to the comfort options: a figure with open arms."""
    doc, cx, cy, r = icon_button(40, "green")
    k = r / 17.5
    line = dict(fill="none", stroke=WHITE, stroke_width=3.0 * k,
                stroke_linecap="round", stroke_linejoin="round")
    parts = [circle(cx, cy - 8.2 * k, 2.9 * k, fill=WHITE),
             path("M%s %sL%s %sL%s %s" % (n(cx - 8.4 * k), n(cy - 3.4 * k), n(cx), n(cy - 2.2 * k),
                                           n(cx + 8.4 * k), n(cy - 3.4 * k)), **line),
             path("M%s %sL%s %s" % (n(cx), n(cy - 2.2 * k), n(cx), n(cy + 3.2 * k)), **line),
             path("M%s %sL%s %sL%s %s" % (n(cx - 4.6 * k), n(cy + 10.2 * k), n(cx), n(cy + 3.2 * k),
                                           n(cx + 4.6 * k), n(cy + 10.2 * k)), **line)]
    doc.add(style.icon_shadow(doc, parts, r))
    return doc


@recipe(IMG + "tortoise.png", 18, 12)
def tortoise():
    """The statistics screen's mark on a best score set at the relaxed pace."""
    doc = Doc(18, 12)
    shell, dark, skin = "#3bb86a", "#176234", "#a6dc8c"
    doc.add(ellipse(15.2, 7.4, 2.2, 1.8, fill=skin, stroke=dark, stroke_width=0.7))
    for x in (5.2, 11.8):
        doc.add(ellipse(x, 9.8, 1.5, 1.6, fill=skin, stroke=dark, stroke_width=0.7))
    doc.add(path("M2.2 9A6.8 6.4 0 0 1 15.8 9Z", fill=shell, stroke=dark, stroke_width=0.9,
                 stroke_linejoin="round"))
    doc.add(path("M6.2 8.6L7.6 5.2L10.4 5.2L11.8 8.6", fill="none", stroke=dark,
                 stroke_width=0.7, stroke_linejoin="round"))
    doc.add(circle(15.9, 7.0, 0.45, fill=dark))
    return doc


@recipe(IMG + "back.png", 44, 44)
def back():
    doc, cx, cy, r = icon_button(44, "coral")
    k = r / 17.5
    arrow = path("M%s %sL%s %sL%s %sM%s %sL%s %s" % (
        n(cx + 1.5 * k), n(cy - 7.5 * k), n(cx - 6.5 * k), n(cy), n(cx + 1.5 * k),
        n(cy + 7.5 * k), n(cx - 6 * k), n(cy), n(cx + 8 * k), n(cy)),
        fill="none", stroke=WHITE, stroke_width=4.4 * k, stroke_linecap="round",
        stroke_linejoin="round")
    doc.add(style.icon_shadow(doc, [arrow], r))
    return doc


@recipe(IMG + "glossary.png", 44, 44)
def glossary():
    doc, cx, cy, r = icon_button(44, "green")
    k = r / 17.5
    def page(sign):
        x_out = cx + sign * 10.5 * k
        return path("M%s %sC%s %s %s %s %s %sL%s %sC%s %s %s %s %s %sZ" % (
            n(cx), n(cy - 5.5 * k),
            n(cx + sign * 3 * k), n(cy - 8.5 * k), n(x_out - sign * 2 * k), n(cy - 8.5 * k),
            n(x_out), n(cy - 7 * k),
            n(x_out), n(cy + 6.5 * k),
            n(x_out - sign * 2 * k), n(cy + 5 * k), n(cx + sign * 3 * k), n(cy + 5 * k),
            n(cx), n(cy + 8 * k)),
            fill=WHITE, stroke=WHITE, stroke_width=1.2 * k, stroke_linejoin="round")
    parts = [page(-1), page(1)]
    lines = []
    for sign in (-1, 1):
        for j in range(3):
            y = cy - 3.2 * k + j * 3.4 * k
            lines.append("M%s %sL%s %s" % (n(cx + sign * 2.6 * k), n(y),
                                           n(cx + sign * 8 * k), n(y - 0.8 * k)))
    parts.append(path("".join(lines), fill="none", stroke="#23914d",
                      stroke_width=1.3 * k, stroke_linecap="round", opacity=0.8))
    doc.add(style.icon_shadow(doc, parts, r))
    return doc


@recipe(IMG + "lock.png", 29, 41)
def lock():
    doc = Doc(29, 41)
    shackle = doc.linear([(0, "#f4f7ff", 1), (1, "#9aa7c4", 1)], 0, 0, 1, 0)
    doc.add(path("M7.5 20V13A7 7 0 0 1 21.5 13V20", fill="none",
                 stroke="#5b6685", stroke_width=5.6, stroke_linecap="round"))
    doc.add(path("M7.5 20V13A7 7 0 0 1 21.5 13V20", fill="none",
                 stroke=shackle, stroke_width=3.4, stroke_linecap="round"))
    body = doc.linear([(0, "#ffe27a", 1), (0.55, "#ffbf2e", 1), (1, "#eb931a", 1)],
                      0, 0, 0, 1)
    doc.add(rect(2.2, 18, 24.6, 21, rx=5, fill=body, stroke="#a9620e",
                 stroke_width=1.6))
    doc.add(rect(5, 20.2, 19, 5, rx=2.5, fill=WHITE, opacity=0.5))
    doc.add(path("M14.5 25.4A2.7 2.7 0 0 1 16.2 30.2L17 34.2H12L12.8 30.2"
                 "A2.7 2.7 0 0 1 14.5 25.4Z", fill="#7a440b"))
    return doc


@recipe(IMG + "star.png", 12, 12)
def progress_star():
    """A won level's mark: a small gold star with a dark rim and a glint."""
    doc = Doc(12, 12)
    shape = star(6, 6.4, 5.6, 2.5, points=5)
    doc.add(path(shape, fill=NAVY, opacity=0.3, transform="translate(0 0.5)",
                 filter=doc.blur(0.4)))
    body = doc.linear([(0, "#fff3a6", 1), (0.5, "#ffcb2e", 1), (1, "#f09a12", 1)],
                      0, 0, 0, 1)
    doc.add(path(shape, fill=body, stroke="#a9620e", stroke_width=0.8,
                 stroke_linejoin="round"))
    doc.add(circle(4.6, 4.9, 0.9, fill=WHITE, opacity=0.8))
    return doc


@recipe(IMG + "dots.png", 20, 10)
def dots():
    doc = Doc(20, 10)
    on = doc.radial([(0, "#fff6c9", 1), (0.6, YELLOW, 1), (1, "#f0a323", 1)],
                    cx=0.4, cy=0.35, r=0.7)
    # The dots stand on the pale sea floor: the selected one is a bright yellow bead
    # with a dark rim, the others dark beads with a white rim, both solid enough to
    # be seen at a glance.
    doc.add(circle(5, 5, 4.1, fill=on, stroke=NAVY, stroke_width=1.4))
    doc.add(circle(3.9, 3.8, 1.1, fill=WHITE, opacity=0.9))
    doc.add(circle(15, 5, 3.5, fill=NAVY, opacity=0.6, stroke=WHITE,
                   stroke_width=1.1, stroke_opacity=0.95))
    return doc


@recipe(IMG + "missed.png", 20, 20)
def missed():
    """The glossary's mark on a missed equation: a small red ring on a white disc
    (the number of misses is a text drawn over its middle)."""
    doc = Doc(20, 20)
    doc.add(circle(10, 10.6, 8.6, fill=NAVY, opacity=0.25, filter=doc.blur(0.7)))
    doc.add(circle(10, 10, 8.2, fill=WHITE))
    doc.add(circle(10, 10, 7.6, fill="none", stroke="#e8262b", stroke_width=2.0))
    doc.add(path("M3.8 5.6A7.6 7.6 0 0 1 7.4 2.9", fill="none", stroke=WHITE,
                 stroke_width=0.8, stroke_linecap="round", opacity=0.75))
    return doc


@recipe(IMG + "bt.png", 30, 24)
def bt():
    doc = Doc(30, 24)
    doc.add(butterfly(doc))
    return doc


def butterfly(doc, transform=None):
    """Small pastel butterfly in a 30x24 box."""
    parts = []
    upper = doc.radial([(0, "#fff0a0", 1), (0.6, "#ffa4cf", 1), (1, "#f0609f", 1)],
                       cx=0.5, cy=0.6, r=0.7)
    lower = doc.radial([(0, "#e8f9ff", 1), (0.6, "#9fdcff", 1), (1, "#5aa8f0", 1)],
                       cx=0.5, cy=0.4, r=0.7)
    edge = "#7a3a8a"
    wings = []
    for sign in (-1, 1):
        wx = 15 + sign * 7.2
        wings.append(ellipse(wx, 8.6, 6.4, 5.6, fill=upper, stroke=edge, stroke_width=0.9,
                             transform="rotate(%d %s 8.6)" % (sign * -18, n(wx))))
        lx = 15 + sign * 5.6
        wings.append(ellipse(lx, 16.2, 4.4, 4.0, fill=lower, stroke=edge, stroke_width=0.9,
                             transform="rotate(%d %s 16.2)" % (sign * 25, n(lx))))
        wings.append(circle(15 + sign * 7.6, 8.2, 1.6, fill=WHITE, opacity=0.8))
    parts.append(group(wings))
    parts.append(ellipse(15, 12.5, 1.6, 7.0, fill="#4a2a6a"))
    parts.append(path("M14.4 6.2C13.4 3.6 11.6 2.2 9.8 1.8M15.6 6.2C16.6 3.6 18.4 2.2 20.2 1.8",
                 fill="none", stroke="#4a2a6a", stroke_width=0.9, stroke_linecap="round"))
    parts.append(circle(9.8, 1.9, 1.1, fill="#4a2a6a"))
    parts.append(circle(20.2, 1.9, 1.1, fill="#4a2a6a"))
    return group(parts, transform=transform)


@recipe(IMG + "maskScore.png", 640, 160)
def mask_score():
    """Mask of the scrolling score list (white shows, black hides): as wide as
    the widest letterboxed screen (the background's 640 points), fading out
    over its top and bottom few points so rows slide softly in and out of
    sight."""
    doc = Doc(640, 160)
    fade = doc.linear([(0, "#000000", 1), (0.04, WHITE, 1), (0.96, WHITE, 1), (1, "#000000", 1)],
                      x1=0, y1=0, x2=0, y2=1)
    doc.add(rect(0, 0, 640, 160, fill=fade))
    return doc


# backgrounds ---------------------------------------------------------------
def scenery(doc, W, H, seed, bright=0.0, keep_clear=None):
    """Soft sky-blue underwater backdrop: gradient, light rays, faint bubbles
    and gentle dunes at the bottom.  `bright` (0..1) lightens everything,
    `keep_clear` = (cx, cy, rx, ry) keeps bubbles out of an ellipse."""
    rnd = random.Random(seed)
    out = []
    lift = lambda c: mix(c, WHITE, bright)
    sky = doc.linear([(0.0, lift("#e6f8ff"), 1), (0.45, lift("#bfeafb"), 1),
                      (0.8, lift("#94d5f1"), 1), (1.0, lift("#7dc9ec"), 1)],
                     0, 0, 0, 1)
    out.append(rect(0, 0, W, H, fill=sky))
    # sunlight from the upper left, falling in soft rays
    sx, sy = W * 0.28, -H * 0.35
    fade = doc.linear([(0.0, WHITE, 1), (0.75, WHITE, 0.25), (1.0, WHITE, 0)],
                      0, 0, 0, H, units="userSpaceOnUse")
    ray_mask = doc.mask(rect(0, 0, W, H, fill=fade))
    rays = []
    for i in range(7):
        a = 52 + i * 12 + rnd.uniform(-3, 3)
        half = rnd.uniform(1.6, 3.4)
        far = H * 2.2
        p1 = polar(sx, sy, far, a - half)
        p2 = polar(sx, sy, far, a + half)
        rays.append(path("M%s %sL%s %sL%s %sZ" % (n(sx), n(sy), n(p1[0]), n(p1[1]),
                                               n(p2[0]), n(p2[1])),
                         fill=WHITE, opacity=rnd.uniform(0.10, 0.2)))
    out.append(group(rays, mask=ray_mask, filter=doc.blur(H * 0.012)))
    glow = doc.radial([(0.0, WHITE, 0.7), (1.0, WHITE, 0)])
    out.append(ellipse(W * 0.3, 0, W * 0.45, H * 0.32, fill=glow))
    # gentle dunes
    for k, (y0, amp, col, alpha) in enumerate(((0.9, 0.025, "#bfeff6", 0.55),
                                               (0.95, 0.02, "#d9f6f2", 0.7))):
        steps = 10
        ph = rnd.uniform(0, 6.28)
        ys = []
        for j in range(steps + 1):
            x = -W * 0.05 + W * 1.1 * j / float(steps)
            y = H * (y0 + amp * math.sin(ph + j * 1.1) + amp * 0.5 * math.sin(ph * 2 + j * 2.3))
            ys.append((x, y))
        # smooth curve: quadratic segments through the midpoints
        pts = "M%s %sL%s %s" % (n(-W * 0.05), n(H * 1.05), n(ys[0][0]), n(ys[0][1]))
        for (x0, y0_), (x1, y1) in zip(ys, ys[1:]):
            pts += "Q%s %s %s %s" % (n(x0), n(y0_), n((x0 + x1) / 2), n((y0_ + y1) / 2))
        pts += "L%s %sL%s %sZ" % (n(ys[-1][0]), n(ys[-1][1]), n(W * 1.05), n(H * 1.05))
        out.append(path(pts, fill=lift(col), opacity=alpha, filter=doc.blur(H * 0.004)))
    # faint bubbles drifting up, mostly towards the sides
    bubbles = []
    tries = 0
    while len(bubbles) < 22 and tries < 500:
        tries += 1
        x = rnd.uniform(0, W)
        y = rnd.uniform(H * 0.05, H * 0.95)
        r = H * rnd.choice([0.008, 0.012, 0.018, 0.026, 0.036])
        side = abs(x - W / 2.0) / (W / 2.0)
        if rnd.random() > side ** 0.7 + 0.15:
            continue
        if keep_clear:
            ccx, ccy, crx, cry = keep_clear
            if ((x - ccx) / crx) ** 2 + ((y - ccy) / cry) ** 2 < 1.0:
                continue
        bubbles.append(group([
            circle(x, y, r, fill=WHITE, fill_opacity=0.10, stroke=WHITE,
                   stroke_width=max(0.6, r * 0.12), stroke_opacity=0.6),
            circle(x - r * 0.35, y - r * 0.35, r * 0.22, fill=WHITE, opacity=0.7),
        ], opacity=rnd.uniform(0.45, 0.8)))
    out.append(group(bubbles))
    return group(out)


@recipe(IMG + "game_screen_bg.png", 640, 360)
def game_screen_bg():
    doc = Doc(640, 360)
    doc.add(scenery(doc, 640, 360, 11, keep_clear=(320, 180, 210, 130)))
    return doc


# title logo ------------------------------------------------------------------
def font_stack():
    d = style.FONT_DIR
    return [(os.path.join(d, "marker-bold.ttf"), 0),
            (os.path.join(d, "fallback.ttf"), 0),
            (os.path.join(d, "cjk.ttc"), 0)]


def bubbly_line(doc, text, cx, baseline, size, max_w, top_col, bottom_col, seed):
    """One line of chunky title lettering: each letter bobs and tilts a
    little, with a navy outline, a white inner outline, a gradient fill and a
    gloss on the upper half."""
    line = textpath.layout(font_stack(), text, size)
    if line.width > max_w:
        size *= max_w / line.width
        line = textpath.layout(font_stack(), text, size)
    rnd = random.Random(seed)
    x0 = cx - line.width / 2.0
    glyphs = []
    for i, (d, gx, adv) in enumerate(line.glyphs):
        if not d:
            continue
        dy = size * 0.06 * math.sin(i * 1.9 + seed)
        rot = rnd.uniform(-5, 5)
        glyphs.append('<path d="%s" transform="translate(%s %s) rotate(%s %s %s)"/>' % (
            d, n(x0), n(baseline + dy), n(rot), n(gx + adv / 2.0), n(-size * 0.35)))
    letters = "".join(glyphs)
    outer = size * 0.19
    inner = size * 0.075
    # letters carry their own transform, so the fill runs in glyph space
    fill = doc.linear([(0.0, top_col, 1), (1.0, bottom_col, 1)], 0, -size * 0.72,
                      0, 0, units="userSpaceOnUse")
    gloss = doc.linear([(0.0, WHITE, 0.6), (1.0, WHITE, 0.0)], 0, baseline - size * 0.72,
                       0, baseline - size * 0.42, units="userSpaceOnUse")
    clip = doc.clip(letters)
    return group([
        group(letters, fill=NAVY, stroke=NAVY, stroke_width=outer * 1.1,
              stroke_linejoin="round", opacity=0.35,
              transform="translate(0 %s)" % n(size * 0.07), filter=doc.blur(size * 0.03)),
        group(letters, fill=NAVY, stroke=NAVY, stroke_width=outer,
              stroke_linejoin="round"),
        group(letters, fill=WHITE, stroke=WHITE, stroke_width=inner,
              stroke_linejoin="round"),
        group(letters, fill=fill),
        group(rect(cx - max_w, baseline - size * 1.2, max_w * 2, size * 0.78, fill=gloss),
              clip_path=clip),
    ])


def title(doc, word, x, y, w, h):
    """'<word>' over 'Frothwell' in the box (x, y, w, h), with bubbles."""
    out = []
    extras = [(0.06, 0.20, 0.055, "#ffa9d8"), (0.93, 0.14, 0.075, "#8fd6f6"),
              (0.97, 0.42, 0.035, "#b9b0ff"), (0.04, 0.62, 0.04, "#8eeedc"),
              (0.90, 0.90, 0.05, "#ffa9d8"), (0.10, 0.93, 0.03, "#8fd6f6")]
    for fx, fy, fr, tint in extras:
        out.append(soap_bubble(doc, x + w * fx, y + h * fy, h * fr * 1.6, tint=tint,
                               phase=fx))
    out.append(bubbly_line(doc, word, x + w / 2.0, y + h * 0.47, h * 0.38, w * 0.84,
                           "#ffe651", "#ff9419", 3))
    out.append(bubbly_line(doc, "Frothwell", x + w / 2.0, y + h * 0.87, h * 0.35, w * 0.90,
                           "#ffa8d6", "#ee3f8c", 5))
    return group(out)


def home_text(word):
    doc = Doc(400, 215)
    doc.add(title(doc, word, 0, 0, 400, 215))
    return doc


@recipe(IMG + "home_text.png", 400, 215)
def home_text_en():
    return home_text("Algebra")


@recipe(IMG + "home_text_es.png", 400, 215)
def home_text_es():
    return home_text("Álgebra")


@recipe(IMG + "home_text_pt.png", 400, 215)
def home_text_pt():
    return home_text("Álgebra")


@recipe(IMG + "home_text_ru.png", 400, 215)
def home_text_ru():
    return home_text("Алгебра")


@recipe(IMG + "home_text_ko.png", 400, 215)
def home_text_ko():
    return home_text("대수학")


@recipe(IMG + "home_text_zh-CN.png", 400, 215)
def home_text_zh_cn():
    return home_text("代数")


@recipe(IMG + "home_text_zh-TW.png", 400, 215)
def home_text_zh_tw():
    return home_text("代數")


@recipe(IMG + "home_text_fr.png", 400, 215)
def home_text_fr():
    return home_text("Algèbre")


@recipe(IMG + "home_text_tr.png", 400, 215)
def home_text_tr():
    return home_text("Cebir")


@recipe(IMG + "home_text_uk.png", 400, 215)
def home_text_uk():
    return home_text("Алгебра")


@recipe(IMG + "home_text_ja.png", 400, 215)
def home_text_ja():
    return home_text("代数")


@recipe(IMG + "credit.png", 330, 224)
def credit():
    doc = Doc(330, 224)
    card = rect(4, 4, 322, 216, rx=26)
    doc.add(rect(4, 7, 322, 216, rx=26, fill=NAVY, opacity=0.25,
                 filter=doc.blur(2.5)))
    inside = [scenery(doc, 330, 224, 5, bright=0.45, keep_clear=(165, 120, 150, 95))]
    # the bubbles and the butterfly keep to the margins, clear of the lines
    for fx, fy, fr, tint in ((0.09, 0.2, 14, "#ffa9d8"), (0.945, 0.56, 11, "#8fd6f6"),
                             (0.84, 0.16, 9, "#b9b0ff"), (0.06, 0.63, 7, "#8eeedc")):
        inside.append(soap_bubble(doc, 330 * fx, 224 * fy, fr, tint=tint, phase=fx))
    inside.append(butterfly(doc, "translate(196 141) rotate(-12 15 12) scale(0.8)"))
    doc.add(group(inside, clip_path=doc.clip(card)))
    doc.add(rect(4, 4, 322, 216, rx=26, fill="none", stroke=WHITE, stroke_width=5))
    doc.add(rect(1.5, 1.5, 327, 221, rx=28.5, fill="none", stroke="#5b8fd6",
                 stroke_width=2.2))
    doc.add(bubbly_line(doc, "Algebra Frothwell", 165, 50, 27, 250,
                        "#ffe651", "#ff9419", 2))
    # (text, size, bold, gap above): who made the game and what it is built from,
    # with the fonts' licences as res/fonts/README.md gives them.
    lines = [("Made by the Algebra Frothwell team", 13, True, 0),
             ("Pictures drawn and music and sounds made", 10.5, False, 8),
             ("by the team with its own synthesiser", 10.5, False, 0),
             ("Spoken equations: espeak-ng", 10.5, False, 0),
             ("Fonts", 11.5, True, 6),
             ("Comfortaa \u2013 SIL Open Font License 1.1", 10, False, 0),
             ("DejaVu Sans \u2013 Bitstream Vera licence", 10, False, 0),
             ("WenQuanYi Micro Hei \u2013 Apache 2.0 or GPL 3+", 10, False, 0)]
    y = 82
    for text, size, bold, gap in lines:
        y += gap
        stack = font_stack() if bold else regular_font_stack()
        line = textpath.layout(stack, text, size)
        doc.add(path(line.d, fill=INK if bold else "#24477f",
                     transform="translate(%s %s)" % (n(165 - line.width / 2.0), n(y))))
        y += size * 1.45
    return doc


def regular_font_stack():
    d = style.FONT_DIR
    return [(os.path.join(d, "marker.ttf"), 0),
            (os.path.join(d, "fallback.ttf"), 0),
            (os.path.join(d, "cjk.ttc"), 0)]


# splash screens --------------------------------------------------------------
def splash(W, H, rotate):
    """Launch picture for a landscape screen of W x H points.  With `rotate`
    the picture is stored portrait (turned a quarter clockwise) because the
    game shows it turned back into landscape."""
    doc = Doc(H, W) if rotate else Doc(W, H)
    art = [scenery(doc, W, H, 21, bright=0.35, keep_clear=(W / 2.0, H * 0.62, W * 0.3, H * 0.28))]
    # a calm light area where the loading message goes
    calm = doc.radial([(0.0, WHITE, 0.8), (0.6, WHITE, 0.45), (1.0, WHITE, 0.0)])
    art.append(ellipse(W / 2.0, H * 0.68, W * 0.36, H * 0.2, fill=calm))
    rnd = random.Random(8)
    tints = ["#ffa9d8", "#8fd6f6", "#b9b0ff", "#8eeedc"]
    spots = [(0.08, 0.25, 0.09), (0.17, 0.62, 0.06), (0.06, 0.86, 0.05), (0.27, 0.9, 0.035),
             (0.92, 0.22, 0.07), (0.84, 0.55, 0.1), (0.95, 0.84, 0.05), (0.75, 0.9, 0.04)]
    for i, (fx, fy, fr) in enumerate(spots):
        art.append(soap_bubble(doc, W * fx, H * fy, H * fr, tint=tints[i % 4],
                               phase=rnd.random()))
    tw = min(W * 0.62, H * 1.05)
    th = tw * 215.0 / 400.0
    art.append(title(doc, "Algebra", (W - tw) / 2.0, H * 0.05, tw, th))
    if rotate:
        doc.add(group(art, transform="translate(%s 0) rotate(90)" % n(H)))
    else:
        doc.add(group(art))
    return doc


@recipe("Default.png", 360, 640)
def default_portrait():
    return splash(640, 360, True)


@recipe("Default-Landscape.png", 640, 360)
def default_landscape():
    return splash(640, 360, False)


@recipe("Default-568h@2x.png", 320, 568, scales=(2,))
def default_568h():
    return splash(568, 320, True)


# players ---------------------------------------------------------------
# Twelve animals, one a player's avatar: a round face on a pale soap bubble, drawn in
# the game's soft outlined style.  Each entry: the bubble's tint, then the face.
AVATAR_SIZE = 48
OUTLINE = "#5a3a22"


def _eyes(cx, cy, k, dx=5.2, r=2.1, color=INK):
    out = []
    for sx in (-1, 1):
        out.append(circle(cx + sx * dx * k, cy, r * k, fill=color))
        out.append(circle(cx + sx * dx * k + 0.7 * k, cy - 0.8 * k, 0.75 * k, fill=WHITE))
    return out


def _cheeks(cx, cy, k, dx=8.2):
    return [ellipse(cx + sx * dx * k, cy, 2.4 * k, 1.5 * k, fill="#ff8fa8", opacity=0.55)
            for sx in (-1, 1)]


def _smile(cx, cy, k, color=OUTLINE):
    return path("M%s %sQ%s %s %s %sQ%s %s %s %s" % (
        n(cx - 3 * k), n(cy), n(cx - 1.5 * k), n(cy + 2 * k), n(cx), n(cy),
        n(cx + 1.5 * k), n(cy + 2 * k), n(cx + 3 * k), n(cy)),
        fill="none", stroke=color, stroke_width=0.9 * k, stroke_linecap="round")


def _ear_triangles(cx, cy, k, fur, inner, spread=8.5, tip=14.5, half=4.6):
    out = []
    for sx in (-1, 1):
        bx = cx + sx * spread * k
        d = "M%s %sL%s %sL%s %sZ" % (n(bx - half * k), n(cy - 5 * k), n(bx + sx * 1.5 * k),
                                     n(cy - tip * k), n(bx + half * k), n(cy - 5 * k))
        out.append(path(d, fill=fur, stroke=OUTLINE, stroke_width=0.9 * k, stroke_linejoin="round"))
        d2 = "M%s %sL%s %sL%s %sZ" % (n(bx - half * 0.5 * k), n(cy - 6 * k), n(bx + sx * 1.2 * k),
                                      n(cy - (tip - 3.2) * k), n(bx + half * 0.5 * k), n(cy - 6 * k))
        out.append(path(d2, fill=inner))
    return out


def _round_ears(cx, cy, k, fur, inner, spread=9.5, up=8.5, r=4.2):
    out = []
    for sx in (-1, 1):
        out.append(circle(cx + sx * spread * k, cy - up * k, r * k, fill=fur, stroke=OUTLINE,
                          stroke_width=0.9 * k))
        out.append(circle(cx + sx * spread * k, cy - up * k, r * 0.55 * k, fill=inner))
    return out


def _head(cx, cy, k, fur, rx=11.5, ry=10.5):
    return ellipse(cx, cy, rx * k, ry * k, fill=fur, stroke=OUTLINE, stroke_width=0.9 * k)


def animal_face(name, cx, cy, k):
    """The face of one animal centred on (cx, cy), k points to the unit."""
    p = []
    if name == "cat":
        fur = "#f6a94a"
        p += _ear_triangles(cx, cy, k, fur, "#ffc9c0")
        p.append(_head(cx, cy, k, fur))
        p += _eyes(cx, cy - 1, k) + _cheeks(cx, cy + 3, k)
        p.append(path("M%s %sL%s %sL%s %sZ" % (n(cx - 1.3 * k), n(cy + 1.5 * k), n(cx + 1.3 * k),
                                             n(cy + 1.5 * k), n(cx), n(cy + 3 * k)), fill="#ff7f9a"))
        p.append(_smile(cx, cy + 3.2, k))
        for sy in (-0.6, 1.0):
            for sx in (-1, 1):
                p.append(path("M%s %sL%s %s" % (n(cx + sx * 6 * k), n(cy + (3 + sy) * k),
                                                n(cx + sx * 12.5 * k), n(cy + (2.4 + sy * 1.8) * k)),
                              stroke=OUTLINE, stroke_width=0.6 * k, stroke_linecap="round"))
    elif name == "dog":
        fur = "#c98a55"
        p.append(_head(cx, cy, k, fur))
        for sx in (-1, 1):
            p.append(ellipse(cx + sx * 11 * k, cy - 1 * k, 3.6 * k, 7.5 * k, fill="#7a4a2a",
                             stroke=OUTLINE, stroke_width=0.9 * k,
                             transform="rotate(%s %s %s)" % (n(sx * 18), n(cx + sx * 11 * k), n(cy - 1 * k))))
        p.append(ellipse(cx, cy + 4 * k, 5.8 * k, 4.2 * k, fill="#f4dcc0"))
        p += _eyes(cx, cy - 2, k, dx=4.6)
        p.append(ellipse(cx, cy + 2.2 * k, 2.2 * k, 1.5 * k, fill=INK))
        p.append(_smile(cx, cy + 4.4, k))
        p.append(ellipse(cx, cy + 6.6 * k, 1.2 * k, 1.4 * k, fill="#ff7f9a"))
    elif name == "fox":
        fur = "#f07a2c"
        p += _ear_triangles(cx, cy, k, fur, "#fff1e4", spread=8, tip=15.5, half=5)
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(cx - 12 * k), n(cy - 2 * k), n(cx - 12 * k), n(cy - 10 * k), n(cx), n(cy - 10 * k),
            n(cx + 12 * k), n(cy - 10 * k), n(cx + 12 * k), n(cy - 2 * k),
            n(cx), n(cy + 16 * k), n(cx - 12 * k), n(cy - 2 * k)),
            fill=fur, stroke=OUTLINE, stroke_width=0.9 * k, stroke_linejoin="round"))
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(cx - 11 * k), n(cy + 0.5 * k), n(cx - 4 * k), n(cy + 0.5 * k), n(cx), n(cy + 4 * k),
            n(cx + 4 * k), n(cy + 0.5 * k), n(cx + 11 * k), n(cy + 0.5 * k),
            n(cx), n(cy + 14.5 * k), n(cx - 11 * k), n(cy + 0.5 * k)), fill="#fff4e8"))
        p += _eyes(cx, cy - 2.5, k, dx=4.8)
        p.append(ellipse(cx, cy + 8.6 * k, 1.8 * k, 1.3 * k, fill=INK))
    elif name == "bear":
        fur = "#9a6238"
        p += _round_ears(cx, cy, k, fur, "#d8a878")
        p.append(_head(cx, cy, k, fur))
        p.append(ellipse(cx, cy + 4 * k, 5.6 * k, 4.3 * k, fill="#e6c39a"))
        p += _eyes(cx, cy - 2, k, dx=4.8)
        p.append(ellipse(cx, cy + 2.4 * k, 2.2 * k, 1.5 * k, fill=INK))
        p.append(_smile(cx, cy + 4.6, k))
    elif name == "panda":
        p += _round_ears(cx, cy, k, "#2b2b35", "#2b2b35")
        p.append(_head(cx, cy, k, WHITE))
        for sx in (-1, 1):
            p.append(ellipse(cx + sx * 5 * k, cy - 0.6 * k, 3.4 * k, 4.2 * k, fill="#2b2b35",
                             transform="rotate(%s %s %s)" % (n(sx * 25), n(cx + sx * 5 * k), n(cy - 0.6 * k))))
        p += _eyes(cx, cy - 1, k, dx=5, r=1.4, color=WHITE)
        p += [circle(cx + sx * 5 * k, cy - 1 * k, 0.8 * k, fill=INK) for sx in (-1, 1)]
        p.append(ellipse(cx, cy + 3.4 * k, 2 * k, 1.4 * k, fill="#2b2b35"))
        p.append(_smile(cx, cy + 5.2, k))
        p += _cheeks(cx, cy + 5, k, dx=8.6)
    elif name == "rabbit":
        fur = "#eeeef4"
        for sx in (-1, 1):
            ear = "rotate(%s %s %s)" % (n(sx * 14), n(cx + sx * 5 * k), n(cy - 9.5 * k))
            p.append(ellipse(cx + sx * 5 * k, cy - 9.5 * k, 3.4 * k, 7.2 * k, fill=fur, stroke=OUTLINE,
                             stroke_width=0.9 * k, transform=ear))
            p.append(ellipse(cx + sx * 5 * k, cy - 9.5 * k, 1.6 * k, 5 * k, fill="#ffc1cf", transform=ear))
        p.append(_head(cx, cy + 3, k, fur, rx=10.5, ry=9))
        p += _eyes(cx, cy + 1.5, k, dx=4.6) + _cheeks(cx, cy + 6, k, dx=7.6)
        p.append(ellipse(cx, cy + 5 * k, 1.6 * k, 1.1 * k, fill="#ff7f9a"))
        p.append(_smile(cx, cy + 6.2, k))
    elif name == "frog":
        fur = "#6cc24a"
        for sx in (-1, 1):
            p.append(circle(cx + sx * 6 * k, cy - 8 * k, 4.6 * k, fill=fur, stroke=OUTLINE, stroke_width=0.9 * k))
        p.append(_head(cx, cy + 1, k, fur, rx=12.5, ry=9.5))
        for sx in (-1, 1):
            p.append(circle(cx + sx * 6 * k, cy - 8 * k, 3.2 * k, fill=WHITE))
        p += _eyes(cx, cy - 8, k, dx=6, r=1.8)
        p.append(path("M%s %sQ%s %s %s %s" % (n(cx - 7 * k), n(cy + 2.5 * k), n(cx), n(cy + 8.5 * k),
                                             n(cx + 7 * k), n(cy + 2.5 * k)),
                      fill="none", stroke="#2f6b22", stroke_width=1.2 * k, stroke_linecap="round"))
        p += _cheeks(cx, cy + 2, k, dx=9)
    elif name == "owl":
        fur = "#a07850"
        p += _ear_triangles(cx, cy, k, fur, fur, spread=8, tip=13, half=3.6)
        p.append(_head(cx, cy + 1, k, fur, rx=12, ry=11))
        for sx in (-1, 1):
            p.append(circle(cx + sx * 5.2 * k, cy - 0.5 * k, 4.6 * k, fill="#fff3d6", stroke=OUTLINE,
                            stroke_width=0.7 * k))
            p.append(circle(cx + sx * 5.2 * k, cy - 0.5 * k, 3 * k, fill="#ffc73a"))
        p += _eyes(cx, cy - 0.5, k, dx=5.2, r=1.7)
        p.append(path("M%s %sL%s %sL%s %sZ" % (n(cx - 1.8 * k), n(cy + 3 * k), n(cx + 1.8 * k),
                                             n(cy + 3 * k), n(cx), n(cy + 6.5 * k)), fill="#f39a1e",
                      stroke="#8f4c06", stroke_width=0.5 * k, stroke_linejoin="round"))
        for j in range(3):
            p.append(path("M%s %sq%s %s %s %s" % (n(cx - 4 * k + j * 4 * k), n(cy + 8 * k),
                                                 n(1 * k), n(1.2 * k), n(2 * k), n(0)),
                          fill="none", stroke="#6e4e30", stroke_width=0.6 * k))
    elif name == "lion":
        mane = "#d9752a"
        for j in range(12):
            ang = j * 30
            x, y = polar(cx, cy + 0.5 * k, 11.5 * k, ang)
            p.append(circle(x, y, 4.2 * k, fill=mane, stroke=OUTLINE, stroke_width=0.7 * k))
        p.append(_head(cx, cy + 0.5, k, "#f7c64f", rx=10, ry=9.5))
        p += _round_ears(cx, cy, k, "#f7c64f", "#e89a3c", spread=7, up=7.5, r=2.6)
        p.append(ellipse(cx, cy + 4.4 * k, 4.8 * k, 3.4 * k, fill="#fde9b8"))
        p += _eyes(cx, cy - 1.2, k, dx=4.2)
        p.append(path("M%s %sL%s %sL%s %sZ" % (n(cx - 1.6 * k), n(cy + 2.6 * k), n(cx + 1.6 * k),
                                             n(cy + 2.6 * k), n(cx), n(cy + 4.2 * k)), fill="#7a4020"))
        p.append(_smile(cx, cy + 4.4, k))
    elif name == "pig":
        fur = "#ffb3c6"
        p += _ear_triangles(cx, cy, k, fur, "#ff8fae", spread=8.5, tip=12.5, half=4)
        p.append(_head(cx, cy, k, fur))
        p.append(ellipse(cx, cy + 3.6 * k, 4.6 * k, 3.2 * k, fill="#ff8fae", stroke=OUTLINE,
                         stroke_width=0.7 * k))
        for sx in (-1, 1):
            p.append(ellipse(cx + sx * 1.6 * k, cy + 3.6 * k, 0.8 * k, 1.2 * k, fill="#b2456a"))
        p += _eyes(cx, cy - 2.5, k, dx=5)
        p += _cheeks(cx, cy + 2, k, dx=8.6)
    elif name == "mouse":
        fur = "#b8bcc8"
        p += _round_ears(cx, cy, k, fur, "#ffc1cf", spread=10, up=7, r=5.8)
        p.append(_head(cx, cy + 1, k, fur, rx=10.5, ry=9.5))
        p += _eyes(cx, cy, k, dx=4.2) + _cheeks(cx, cy + 4, k, dx=7)
        p.append(circle(cx, cy + 3.4 * k, 1.5 * k, fill="#ff7f9a"))
        for sy in (-0.5, 1):
            for sx in (-1, 1):
                p.append(path("M%s %sL%s %s" % (n(cx + sx * 3 * k), n(cy + (3.6 + sy) * k),
                                                n(cx + sx * 11 * k), n(cy + (3 + sy * 2) * k)),
                              stroke=OUTLINE, stroke_width=0.55 * k, stroke_linecap="round"))
    elif name == "penguin":
        p.append(_head(cx, cy, k, "#2b3550", rx=12, ry=11.5))
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(cx - 9.5 * k), n(cy + 2 * k), n(cx - 9.5 * k), n(cy - 7 * k), n(cx - 3 * k), n(cy - 6 * k),
            n(cx), n(cy - 3 * k), n(cx + 3 * k), n(cy - 6 * k),
            n(cx + 9.5 * k), n(cy - 7 * k), n(cx + 9.5 * k), n(cy + 2 * k)) +
            "Q%s %s %s %sQ%s %s %s %sZ" % (n(cx + 8 * k), n(cy + 10 * k), n(cx), n(cy + 10 * k),
                                          n(cx - 8 * k), n(cy + 10 * k), n(cx - 9.5 * k), n(cy + 2 * k)),
            fill=WHITE))
        p += _eyes(cx, cy - 1, k, dx=4.4) + _cheeks(cx, cy + 3.5, k, dx=7)
        p.append(path("M%s %sL%s %sL%s %sZ" % (n(cx - 2.6 * k), n(cy + 1.5 * k), n(cx + 2.6 * k),
                                             n(cy + 1.5 * k), n(cx), n(cy + 4.6 * k)), fill="#f39a1e",
                      stroke="#8f4c06", stroke_width=0.5 * k, stroke_linejoin="round"))
    return p


AVATARS = [("cat", "#ffd9a8"), ("dog", "#ffe3c4"), ("fox", "#ffd0b0"), ("bear", "#e8d2b8"),
           ("panda", "#d8ecd0"), ("rabbit", "#f4d8f0"), ("frog", "#d4f4c0"), ("owl", "#f0e0c0"),
           ("lion", "#fff0b0"), ("pig", "#ffd8e4"), ("mouse", "#dcdff0"), ("penguin", "#cfe8ff")]


def avatar_recipe(number, animal, tint):
    def avatar():
        doc = Doc(AVATAR_SIZE, AVATAR_SIZE)
        c = AVATAR_SIZE / 2.0
        r = AVATAR_SIZE * 0.46
        doc.add(circle(c, c, r * 0.96, fill=tint))
        doc.add(group(animal_face(animal, c, c + 1.5, r / 19.0),
                      clip_path=doc.clip(circle(c, c, r * 0.97))))
        doc.add(soap_bubble(doc, c, c, r, tint="#9fd8f8", phase=number / 12.0))
        return doc
    avatar.__name__ = "avatar_%d" % number
    recipe(IMG + "avatar_%d.png" % number, AVATAR_SIZE, AVATAR_SIZE)(avatar)


for _i, (_animal, _tint) in enumerate(AVATARS, 1):
    avatar_recipe(_i, _animal, _tint)


@recipe(IMG + "rename.png", 26, 26)
def rename_button():
    """A player's rename button: a pencil."""
    doc, cx, cy, r = icon_button(26, "teal")
    k = r / 17.5
    pencil = path("M%s %sL%s %sL%s %sL%s %sZ" % (
        n(cx - 7 * k), n(cy + 7 * k), n(cx - 5.6 * k), n(cy + 2.2 * k), n(cx + 4.4 * k), n(cy - 7.8 * k),
        n(cx + 7.8 * k), n(cy - 4.4 * k)) + "M%s %sL%s %sZ" % (
        n(cx - 2.2 * k), n(cy + 5.6 * k), n(cx - 7 * k), n(cy + 7 * k)),
        fill=WHITE, stroke=WHITE, stroke_width=2.2 * k, stroke_linejoin="round")
    doc.add(style.icon_shadow(doc, [pencil], r))
    return doc


@recipe(IMG + "remove.png", 26, 26)
def remove_button():
    """A player's remove button: a cross."""
    doc, cx, cy, r = icon_button(26, "coral")
    k = r / 17.5
    cross = path("M%s %sL%s %sM%s %sL%s %s" % (
        n(cx - 6 * k), n(cy - 6 * k), n(cx + 6 * k), n(cy + 6 * k),
        n(cx + 6 * k), n(cy - 6 * k), n(cx - 6 * k), n(cy + 6 * k)),
        fill="none", stroke=WHITE, stroke_width=4.2 * k, stroke_linecap="round")
    doc.add(style.icon_shadow(doc, [cross], r))
    return doc


def main():
    out_dir, font_dir = sys.argv[1], sys.argv[2]
    style.FONT_DIR = font_dir
    wanted = set(sys.argv[3:])
    with open(os.path.join(out_dir, "list.txt"), "w") as lst:
        for name, res_path, w, h, scales, fn in RECIPES:
            if wanted and name not in wanted:
                continue
            doc = fn()
            assert (doc.width, doc.height) == (w, h), name
            with open(os.path.join(out_dir, name + ".svg"), "w") as f:
                f.write(doc.to_string())
            lst.write("%s.svg %s %d %d %s\n" % (name, res_path, w, h,
                                                 ",".join(map(str, scales))))


if __name__ == "__main__":
    main()
