"""The game's look: palette and the shared drawing pieces (soap bubbles,
glossy buttons, clouds) that the image recipes are built from."""

import math
import random

from svg import (arc, circle, ellipse, group, mix, n, path, polar, rect,
                 smooth_closed, star)

# palette ---------------------------------------------------------------
SKY_TOP = "#dff6ff"
SKY_MID = "#b4e6f8"
WATER = "#7fcdec"
WATER_DEEP = "#5ab4e0"
NAVY = "#1f3f7a"          # outlines and dark text
INK = "#17305f"
WHITE = "#ffffff"
YELLOW = "#ffcb4e"        # the game's warm yellow label colour
PINK = "#ff8fc8"
MINT = "#8ff0d8"
LILAC = "#b7a6ff"
LEMON = "#ffe98a"
BUTTON_LIGHT = "#59b4f5"
BUTTON = "#2f86e0"
BUTTON_DARK = "#1c5bb8"
BUTTON_EDGE = "#173f8a"

# film colours of a soap bubble, going round the rim
FILM = [PINK, LEMON, MINT, "#8fd8ff", LILAC, PINK]


def film_gradient(doc, angle):
    """Iridescent sweep used on bubble rims; `angle` turns it (shimmer)."""
    stops = [(i / (len(FILM) - 1.0), c, 1.0) for i, c in enumerate(FILM)]
    return doc.linear(stops, 0, 0, 1, 1,
                      transform="rotate(%s 0.5 0.5)" % n(angle))


def soap_bubble(doc, cx, cy, r, tint="#7cc8f0", phase=0.0, squash=0.0,
                depth=0.0, rim_alpha=1.0, glow=None):
    """A glossy soap bubble.

    phase   0..1, turns the film colours and nudges the highlight (animation)
    squash  -0.1..0.1, wobble: >0 makes it wider than tall
    depth   0..1, how saturated/dark the middle is (0 = clear soap film,
            1 = a deep blue middle that bright labels read well on)
    glow    optional colour of a selection glow around the bubble
    """
    out = []
    sx = 1.0 + squash
    sy = 1.0 - squash
    tr = "translate(%s %s) scale(%s %s)" % (n(cx), n(cy), n(sx), n(sy))

    if glow:
        out.append(circle(0, 0, r * 1.07, fill="none", stroke=glow,
                          stroke_width=r * 0.15, opacity=0.9,
                          filter=doc.blur(r * 0.035)))
        out.append(circle(0, 0, r * 1.03, fill="none", stroke=glow,
                          stroke_width=r * 0.08))

    # body: clear film that thickens towards the rim
    deep = mix(tint, "#173f94", 0.45 + 0.25 * depth)
    body = doc.radial([
        (0.0, mix(deep, tint, 0.25), 0.04 + 0.80 * depth),
        (0.62, mix(deep, tint, 0.40), 0.08 + 0.70 * depth),
        (0.86, tint, 0.30 + 0.40 * depth),
        (1.0, mix(tint, WHITE, 0.35), 0.75),
    ], cx=0.5, cy=0.55, r=0.5)
    out.append(circle(0, 0, r, fill=body))

    # iridescent film, only visible close to the rim
    ring = doc.radial([(0.0, "#000000", 1), (0.70, "#000000", 1),
                       (0.93, "#ffffff", 1), (1.0, "#ffffff", 1)])
    ring_mask = doc.mask(circle(0, 0, r, fill=ring))
    out.append(circle(0, 0, r, fill=film_gradient(doc, phase * 360.0),
                      mask=ring_mask, opacity=0.55 * rim_alpha))

    # soft inner shade at the bottom gives the sphere some volume
    shade = doc.linear([(0.0, "#ffffff", 0.0), (0.55, "#ffffff", 0.0),
                        (1.0, mix(tint, NAVY, 0.5), 0.35)], 0, 0, 0, 1)
    out.append(circle(0, 0, r, fill=shade))

    # crisp outline: a tinted edge (reads on light skies) and a white inner edge
    out.append(circle(0, 0, r - r * 0.02, fill="none",
                      stroke=mix(tint, NAVY, 0.35), stroke_width=r * 0.045,
                      opacity=0.55 * rim_alpha))
    out.append(circle(0, 0, r - r * 0.07, fill="none", stroke=WHITE,
                      stroke_width=r * 0.04, opacity=0.55 * rim_alpha))

    # highlights: a big curved window top-left, a small dot, a rim glint
    wob = math.sin(phase * 2 * math.pi)
    hx, hy = -0.40 * r + wob * 0.03 * r, -0.43 * r
    hl = doc.linear([(0.0, WHITE, 0.95), (1.0, WHITE, 0.15)], 0, 0, 0.7, 1)
    out.append(ellipse(hx, hy, 0.34 * r, 0.17 * r, fill=hl,
                       transform="rotate(-40 %s %s)" % (n(hx), n(hy))))
    out.append(circle(-0.10 * r, -0.66 * r, 0.065 * r, fill=WHITE, opacity=0.9))
    out.append(path(arc(0, 0, r * 0.80, 20 + wob * 4, 70 + wob * 4), fill="none",
                    stroke=WHITE, stroke_width=r * 0.07, stroke_linecap="round",
                    opacity=0.6))
    return group(out, transform=tr)


def glossy_circle_button(doc, cx, cy, r, base=BUTTON, light=BUTTON_LIGHT,
                         dark=BUTTON_DARK, edge=BUTTON_EDGE, shadow=True):
    """Round candy-like button face (icons sit on top of it)."""
    out = []
    if shadow:
        out.append(circle(cx, cy + r * 0.06, r * 0.98, fill=NAVY, opacity=0.28,
                          filter=doc.blur(r * 0.05)))
    face = doc.radial([(0.0, light, 1), (0.55, base, 1), (1.0, dark, 1)],
                      cx=0.42, cy=0.35, r=0.75)
    out.append(circle(cx, cy, r * 0.94, fill=face, stroke=edge,
                      stroke_width=r * 0.09))
    # film sheen on the rim so it belongs to the bubble family
    out.append(circle(cx, cy, r * 0.86, fill="none",
                      stroke=film_gradient(doc, 30), stroke_width=r * 0.07,
                      opacity=0.55))
    gloss = doc.linear([(0.0, WHITE, 0.85), (1.0, WHITE, 0.05)], 0, 0, 0, 1)
    out.append(ellipse(cx, cy - r * 0.45, r * 0.58, r * 0.32, fill=gloss))
    return group(out)


def pill(doc, x, y, w, h, base, light, dark, edge, pressed=False):
    """Rounded glossy pill; gloss is a horizontal band so stretching works."""
    out = []
    r = h / 2.0
    sw = max(1.2, h * 0.06)
    if not pressed:
        out.append(rect(x + sw / 2, y + h * 0.10, w - sw, h - sw, rx=r - sw / 2,
                        fill=NAVY, opacity=0.30))
    face_y = y + (h * 0.06 if pressed else 0)
    fh = h - h * 0.10
    stops = ([(0.0, dark, 1), (0.6, base, 1), (1.0, light, 1)] if pressed else
             [(0.0, light, 1), (0.5, base, 1), (1.0, dark, 1)])
    face = doc.linear(stops, 0, 0, 0, 1)
    out.append(rect(x + sw / 2, face_y + sw / 2, w - sw, fh - sw, rx=(fh - sw) / 2,
                    fill=face, stroke=edge, stroke_width=sw))
    if pressed:
        g = doc.linear([(0.0, WHITE, 0.0), (1.0, WHITE, 0.35)], 0, 0, 0, 1)
        out.append(rect(x + w * 0.12, face_y + fh * 0.58, w * 0.76, fh * 0.24,
                        rx=fh * 0.12, fill=g))
    else:
        g = doc.linear([(0.0, WHITE, 0.80), (1.0, WHITE, 0.10)], 0, 0, 0, 1)
        out.append(rect(x + r * 0.55, face_y + fh * 0.11, w - r * 1.1, fh * 0.34,
                        rx=fh * 0.17, fill=g))
    return group(out)


def cloud_outline(cx, cy, w, h, bumps, seed):
    """Points of a fluffy cloud: an ellipse whose edge is pushed out in
    round lobes (more on top than at the flat-ish bottom)."""
    rnd = random.Random(seed)
    pts = []
    steps = bumps * 8
    offs = [rnd.uniform(0.75, 1.0) for _ in range(bumps)]
    for i in range(steps):
        t = i / float(steps)
        a = 2 * math.pi * t
        lobe = abs(math.sin(math.pi * t * bumps))
        k = offs[int(t * bumps) % bumps]
        top = 0.5 - 0.5 * math.sin(a)          # 1 at the top, 0 at the bottom
        push = 1.0 + (0.06 + 0.10 * top) * k * (lobe ** 0.6)
        x = cx + 0.5 * w * 0.88 * math.cos(a) * push
        y = cy - 0.5 * h * 0.80 * math.sin(a) * push
        pts.append((x, y))
    return pts


def sparkle(cx, cy, r, color=WHITE, alpha=1.0):
    return path(star(cx, cy, r, r * 0.28, 4), fill=color, opacity=alpha)


def _lobe(shape, grow=0.0, dx=0.0, dy=0.0, **kw):
    """A cloud part: (cx, cy, r) is a round lobe, (x, y, w, h) a capsule."""
    if len(shape) == 3:
        cx, cy, r = shape
        return circle(cx + dx, cy + dy, r + grow, **kw)
    x, y, w, h = shape
    return rect(x - grow + dx, y - grow + dy, w + 2 * grow, h + 2 * grow,
                rx=h / 2.0 + grow, **kw)


def _extent(shape):
    if len(shape) == 3:
        return shape[1] - shape[2], shape[1] + shape[2], shape[2]
    return shape[1], shape[1] + shape[3], shape[3] / 2.0


def cloud(doc, lobes, light, dark, edge, edge_w, shadow=0.18):
    """A fluffy cloud made of overlapping round lobes and capsules.

    Drawn as: soft shadow, outline (the parts grown by edge_w), body with a
    top-to-bottom gradient, and a lighter lit rim on the upper edges.
    """
    top = min(_extent(s)[0] for s in lobes)
    bottom = max(_extent(s)[1] for s in lobes)
    out = []
    if shadow:
        out.append(group([_lobe(s, edge_w, 0, edge_w * 1.2, fill=NAVY) for s in lobes],
                         opacity=shadow, filter=doc.blur(edge_w * 0.9)))
    out.append(group([_lobe(s, edge_w, fill=edge) for s in lobes]))
    body = doc.linear([(0.0, light, 1), (1.0, dark, 1)], 0, top, 0, bottom,
                      units="userSpaceOnUse")
    clip = doc.clip("".join(_lobe(s) for s in lobes))
    lit = mix(light, WHITE, 0.75)
    inner = [group([_lobe(s, fill=lit) for s in lobes])]
    # the body, shifted down a little, leaves a lit crescent along the tops;
    # a core ellipse keeps the middle solid where the parts only just meet
    left = min(s[0] - (s[2] if len(s) == 3 else 0) for s in lobes)
    right = max(s[0] + s[2] for s in lobes)
    core = ellipse((left + right) / 2.0, top + (bottom - top) * 0.6,
                   (right - left) * 0.38, (bottom - top) * 0.3, fill=body)
    inner.append(group([_lobe(s, -_extent(s)[2] * 0.02, _extent(s)[2] * 0.04,
                              _extent(s)[2] * 0.16, fill=body) for s in lobes]
                       + [core], filter=doc.blur(edge_w * 0.7)))
    out.append(group(inner, clip_path=clip))
    return group(out)


HEART = ("M11 18.6C4.2 13.8 1 10.2 1 6.3C1 3.3 3.3 1 6.1 1C8.2 1 10 2.3 11 4.3"
         "C12 2.3 13.8 1 15.9 1C18.7 1 21 3.3 21 6.3C21 10.2 17.8 13.8 11 18.6Z")


def heart(doc, x, y, scale=1.0):
    """Glossy heart drawn in a 22x20 box at (x, y)."""
    fill = doc.radial([(0.0, "#ff8fae", 1), (0.6, "#ff4f7b", 1), (1.0, "#e0285e", 1)],
                      cx=0.4, cy=0.35, r=0.7)
    t = "translate(%s %s) scale(%s)" % (n(x), n(y), n(scale))
    return group([
        path(HEART, fill=fill, stroke="#a8163f", stroke_width=1.3,
             stroke_linejoin="round"),
        ellipse(6.4, 5.4, 3.0, 1.9, fill=WHITE, opacity=0.85,
                transform="rotate(-35 6.4 5.4)"),
        circle(15.6, 4.6, 1.0, fill=WHITE, opacity=0.7),
    ], transform=t)


def icon_shadow(doc, content, r):
    """White icon with a soft dark drop shadow so it pops off the button."""
    return group(content, filter=doc.shadow(0, r * 0.05, r * 0.04, NAVY, 0.55))
