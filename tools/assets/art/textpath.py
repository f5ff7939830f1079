"""Turn a line of text into SVG path data using the fonts bundled in res/fonts.

Text is converted to outlines so the rendered images never depend on which
fonts a machine happens to have installed.  Uses python3-fonttools.
"""

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

_cache = {}


def _font(path, number=0):
    key = (path, number)
    if key not in _cache:
        _cache[key] = TTFont(path, fontNumber=number)
    return _cache[key]


def _kerning(font):
    """Pair kerning from a legacy 'kern' table, if the font has one."""
    pairs = {}
    if "kern" in font:
        for table in font["kern"].kernTables:
            pairs.update(getattr(table, "kernTable", {}))
    return pairs


class Line:
    """A laid-out line.  `glyphs` holds (path data, x, advance) per character
    with the baseline at y=0; `d` is all of them joined."""

    def __init__(self, glyphs, width, ascent, descent):
        self.glyphs = glyphs
        self.d = "".join(g[0] for g in glyphs)
        self.width = width
        self.ascent = ascent
        self.descent = descent


def layout(fonts, text, size, tracking=0.0):
    """Lay `text` out at `size` points.

    `fonts` is a list of (path, collection_index); each character uses the
    first font that has it.  The baseline starts at (0, 0).  `tracking` adds
    extra space between letters (in points).
    """
    loaded = [_font(p, i) for p, i in fonts]
    cmaps = [f.getBestCmap() for f in loaded]
    pen_x = 0.0
    parts = []
    prev = None
    asc = 0.0
    desc = 0.0
    for ch in text:
        for font, cmap in zip(loaded, cmaps):
            if ord(ch) in cmap:
                break
        else:
            raise ValueError("no bundled font has %r" % ch)
        upm = font["head"].unitsPerEm
        scale = size / float(upm)
        gname = cmap[ord(ch)]
        if prev is not None and prev[0] is font:
            pen_x += _kerning(font).get((prev[1], gname), 0) * scale
        gs = font.getGlyphSet()
        svg_pen = SVGPathPen(gs)
        # font units have y up; SVG has y down
        gs[gname].draw(TransformPen(svg_pen, (scale, 0, 0, -scale, pen_x, 0)))
        adv = font["hmtx"][gname][0] * scale
        parts.append((svg_pen.getCommands(), pen_x, adv))
        pen_x += adv + tracking
        hhea = font["hhea"]
        asc = max(asc, hhea.ascent * scale)
        desc = max(desc, -hhea.descent * scale)
        prev = (font, gname)
    return Line(parts, pen_x - tracking, asc, desc)
