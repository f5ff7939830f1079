"""Tiny SVG writing helpers shared by the image recipes.

Everything here only builds strings; rendering is done by rsvg-convert in
build.sh.  Numbers are rounded so the generated files stay short and stable.
"""

import math


def n(v):
    """Format a number compactly (and identically on every run)."""
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def rgba(color, alpha=1.0):
    """'#rrggbb' + alpha -> attribute pair for stop/fill use."""
    return color, alpha


def mix(c1, c2, t):
    """Blend two '#rrggbb' colours, t=0 gives c1."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = n(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


class Doc:
    """An SVG document of a given size in points.

    Ids are made unique per document with a counter, so recipes can call
    helper functions repeatedly without clashes.
    """

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self._next = 0

    def uid(self, stem):
        self._next += 1
        return "%s%d" % (stem, self._next)

    def add(self, element):
        self.body.append(element)
        return element

    def define(self, element):
        self.defs.append(element)

    # gradients ---------------------------------------------------------
    def _stops(self, stops):
        out = []
        for off, color, alpha in stops:
            out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                       % (n(off), color, n(alpha)))
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox",
               transform=None):
        gid = self.uid("lg")
        self.define('<linearGradient id="%s" %s>%s</linearGradient>' % (
            gid, attrs(x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2),
                       gradientUnits=units, gradientTransform=transform),
            self._stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None,
               units="objectBoundingBox", transform=None):
        gid = self.uid("rg")
        self.define('<radialGradient id="%s" %s>%s</radialGradient>' % (
            gid, attrs(cx=float(cx), cy=float(cy), r=float(r),
                       fx=None if fx is None else float(fx),
                       fy=None if fy is None else float(fy),
                       gradientUnits=units, gradientTransform=transform),
            self._stops(stops)))
        return "url(#%s)" % gid

    # filters -----------------------------------------------------------
    def blur(self, std):
        fid = self.uid("bl")
        self.define('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                    '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, n(std)))
        return "url(#%s)" % fid

    def shadow(self, dx, dy, std, color="#000000", alpha=0.3):
        """Drop shadow filter that keeps the source graphic on top."""
        fid = self.uid("sh")
        self.define(
            '<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dx="%s" dy="%s" result="o"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="o" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
            '</filter>' % (fid, n(std), n(dx), n(dy), color, n(alpha)))
        return "url(#%s)" % fid

    def clip(self, inner):
        cid = self.uid("cp")
        self.define('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def mask(self, inner):
        mid = self.uid("mk")
        self.define('<mask id="%s" maskUnits="userSpaceOnUse" x="%s" y="%s" '
                    'width="%s" height="%s">%s</mask>'
                    % (mid, n(-self.width), n(-self.height), n(3 * self.width),
                       n(3 * self.height), inner))
        return "url(#%s)" % mid

    def to_string(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" '
                'viewBox="0 0 %s %s">\n<defs>\n%s\n</defs>\n%s\n</svg>\n' % (
                    n(self.width), n(self.height), n(self.width), n(self.height),
                    "\n".join(self.defs), "\n".join(self.body)))


# element shorthands ----------------------------------------------------

def el(tag, inner=None, **kw):
    a = attrs(**kw)
    if inner is None:
        return "<%s %s/>" % (tag, a)
    return "<%s %s>%s</%s>" % (tag, a, inner, tag)


def circle(cx, cy, r, **kw):
    return el("circle", cx=float(cx), cy=float(cy), r=float(r), **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **kw)


def rect(x, y, w, h, rx=0, **kw):
    return el("rect", x=float(x), y=float(y), width=float(w), height=float(h),
              rx=float(rx) if rx else None, **kw)


def path(d, **kw):
    return el("path", d=d, **kw)


def group(children, **kw):
    if not isinstance(children, str):
        children = "".join(children)
    return el("g", children, **kw)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def arc(cx, cy, r, a0, a1):
    """Open circular arc path from angle a0 to a1 (degrees, clockwise)."""
    x0, y0 = polar(cx, cy, r, a0)
    x1, y1 = polar(cx, cy, r, a1)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return "M%s %sA%s %s 0 %d 1 %s %s" % (n(x0), n(y0), n(r), n(r), large, n(x1), n(y1))


def star(cx, cy, r_out, r_in, points=4, rot=-90):
    """Closed star polygon (sparkles)."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        pts.append(polar(cx, cy, r, rot + i * 180.0 / points))
    return "M" + "L".join("%s %s" % (n(x), n(y)) for x, y in pts) + "Z"


def smooth_closed(points):
    """Closed Catmull-Rom spline through points, as cubic Bezier path data."""
    k = len(points)
    d = "M%s %s" % (n(points[0][0]), n(points[0][1]))
    for i in range(k):
        p0 = points[(i - 1) % k]
        p1 = points[i]
        p2 = points[(i + 1) % k]
        p3 = points[(i + 2) % k]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        d += "C%s %s %s %s %s %s" % (n(c1[0]), n(c1[1]), n(c2[0]), n(c2[1]),
                                     n(p2[0]), n(p2[1]))
    return d + "Z"
