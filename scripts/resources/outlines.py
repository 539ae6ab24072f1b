"""Outlines for the generated pictures: music symbols from the engraving
font, words from a sans-serif face, and plain boxes, all in one unit space
(the music font's units, y upwards, 250 units a staff space)."""

from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

SPACE = 250          # one staff space in music-font units
LINE = 20            # staff line thickness
STEM = 26            # stem thickness


class Fonts:
    def __init__(self, music_path, sans_path):
        self.music = TTFont(music_path)
        self.music_glyphs = self.music.getGlyphSet()
        self.sans = TTFont(sans_path)
        self.sans_glyphs = self.sans.getGlyphSet()
        self.sans_cmap = self.sans.getBestCmap()
        self.sans_scale = 1000.0 / self.sans["head"].unitsPerEm


class Picture:
    """A list of parts: ('glyph', glyphSet, name, dx, dy, scale) and
    ('rect', x0, y0, x1, y1) and ('ellipse', cx, cy, rx, ry, hollow)."""

    def __init__(self, fonts):
        self.fonts = fonts
        self.parts = []
        self.anchor = None      # the reference point (note head centre...)
        self.staffless = False  # cursors leave staff lines out

    # --- building ------------------------------------------------------
    def glyph(self, name, dx=0, dy=0, scale=1.0):
        self.parts.append(("glyph", self.fonts.music_glyphs, name, dx, dy, scale))
        return self.fonts.music_glyphs[name].width * scale

    def music_text(self, names, dx=0, dy=0, scale=1.0):
        x = dx
        for n in names:
            x += self.glyph(n, x, dy, scale)
        return x

    def text(self, words, dx=0, dy=0, height=500):
        """Sans-serif words whose capitals are about `height` high."""
        scale = height / 730.0 * self.fonts.sans_scale
        x = dx
        for ch in words:
            gname = self.fonts.sans_cmap.get(ord(ch))
            if gname is None:
                continue
            self.parts.append(("glyph", self.fonts.sans_glyphs, gname, x, dy, scale))
            x += self.fonts.sans_glyphs[gname].width * scale
        return x

    def rect(self, x0, y0, x1, y1):
        self.parts.append(("rect", min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)))

    def line(self, x0, y0, x1, y1, width):
        """A straight stroke as a quadrilateral."""
        import math
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.parts.append(("poly", [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                                    (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))

    def polygon(self, points):
        self.parts.append(("poly", list(points)))

    def ellipse(self, cx, cy, rx, ry, hollow=0):
        self.parts.append(("ellipse", cx, cy, rx, ry, hollow))

    def staff(self, x0, x1, lines=5):
        if self.staffless:
            return
        for i in range(lines):
            y = (i - (lines - 1) / 2) * SPACE
            self.rect(x0, y - LINE / 2, x1, y + LINE / 2)

    # --- reading -------------------------------------------------------
    def bounds(self):
        box = None
        for part in self.parts:
            b = part_bounds(part)
            if b is None:
                continue
            box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]),
                                         max(box[2], b[2]), max(box[3], b[3]))
        return box or (0, 0, 1, 1)

    def draw(self, pen, transform):
        """Draws every part through `pen` after the affine `transform`
        (a, b, c, d, e, f) from picture units."""
        tpen = TransformPen(pen, transform)
        for part in self.parts:
            draw_part(part, tpen)


def part_bounds(part):
    if part[0] == "glyph":
        _, gs, name, dx, dy, scale = part
        bp = BoundsPen(gs)
        gs[name].draw(bp)
        if bp.bounds is None:
            return None
        x0, y0, x1, y1 = bp.bounds
        return (dx + x0 * scale, dy + y0 * scale, dx + x1 * scale, dy + y1 * scale)
    if part[0] == "rect":
        return part[1:5]
    if part[0] == "poly":
        xs = [p[0] for p in part[1]]
        ys = [p[1] for p in part[1]]
        return (min(xs), min(ys), max(xs), max(ys))
    if part[0] == "ellipse":
        _, cx, cy, rx, ry, _h = part
        return (cx - rx, cy - ry, cx + rx, cy + ry)
    return None


def ellipse_contour(pen, cx, cy, rx, ry, clockwise):
    import math
    k = 0.5523
    sign = -1 if clockwise else 1
    angles = [sign * i * math.pi / 2 for i in range(5)]

    def point(a):
        return (cx + rx * math.cos(a), cy + ry * math.sin(a))

    def tangent(a):
        return (-rx * math.sin(a) * sign, ry * math.cos(a) * sign)

    pen.moveTo(point(angles[0]))
    for a0, a1 in zip(angles, angles[1:]):
        p0, p1 = point(a0), point(a1)
        t0, t1 = tangent(a0), tangent(a1)
        pen.curveTo((p0[0] + k * t0[0], p0[1] + k * t0[1]),
                    (p1[0] - k * t1[0], p1[1] - k * t1[1]), p1)
    pen.closePath()


def draw_part(part, pen):
    kind = part[0]
    if kind == "glyph":
        _, gs, name, dx, dy, scale = part
        gs[name].draw(TransformPen(pen, (scale, 0, 0, scale, dx, dy)))
    elif kind == "rect":
        _, x0, y0, x1, y1 = part
        pen.moveTo((x0, y0))
        pen.lineTo((x1, y0))
        pen.lineTo((x1, y1))
        pen.lineTo((x0, y1))
        pen.closePath()
    elif kind == "poly":
        pts = part[1]
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    elif kind == "ellipse":
        _, cx, cy, rx, ry, hollow = part
        ellipse_contour(pen, cx, cy, rx, ry, False)
        if hollow:
            ellipse_contour(pen, cx, cy, rx - hollow, ry - hollow, True)


class FlattenPen(BasePen):
    """Collects contours as polygons, curves cut into short lines."""

    def __init__(self, steps=8):
        super().__init__(None)
        self.steps = steps
        self.contours = []
        self.current = None

    def _moveTo(self, p):
        self.current = [p]
        self.contours.append(self.current)

    def _lineTo(self, p):
        self.current.append(p)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current[-1]
        for i in range(1, self.steps + 1):
            t = i / self.steps
            u = 1 - t
            self.current.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                                 u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))

    def _qCurveToOne(self, p1, p2):
        p0 = self.current[-1]
        for i in range(1, self.steps + 1):
            t = i / self.steps
            u = 1 - t
            self.current.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                                 u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _closePath(self):
        self.current = None

    _endPath = _closePath


def svg_number(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg_path(picture, transform):
    pen = SVGPathPen(None, ntos=svg_number)
    picture.draw(pen, transform)
    return pen.getCommands()


def polygons(picture, transform):
    pen = FlattenPen()
    picture.draw(pen, transform)
    return pen.contours
