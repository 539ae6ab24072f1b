"""Affine transforms of SVG elements, enough for engraver output."""
import re

_TRANSFORM = re.compile(r"(matrix|translate|scale)\s*\(([^)]*)\)")
_PATH_TOKEN = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


class Affine:
    __slots__ = ("a", "b", "c", "d", "e", "f")

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, e=0.0, f=0.0):
        self.a, self.b, self.c, self.d, self.e, self.f = a, b, c, d, e, f

    def then(self, inner):
        """This transform applied after inner (inner is the child's own)."""
        return Affine(self.a * inner.a + self.c * inner.b, self.b * inner.a + self.d * inner.b,
                      self.a * inner.c + self.c * inner.d, self.b * inner.c + self.d * inner.d,
                      self.a * inner.e + self.c * inner.f + self.e, self.b * inner.e + self.d * inner.f + self.f)

    def point(self, x, y):
        return (self.a * x + self.c * y + self.e, self.b * x + self.d * y + self.f)

    def box(self, x0, y0, x1, y1):
        pts = [self.point(x, y) for x in (x0, x1) for y in (y0, y1)]
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        return (min(xs), min(ys), max(xs), max(ys))

    def scale_y(self):
        return abs(self.d)


def parse_transform(text):
    result = Affine()
    if not text:
        return result
    for name, args in _TRANSFORM.findall(text):
        v = [float(x) for x in re.split(r"[\s,]+", args.strip()) if x]
        if name == "translate":
            t = Affine(e=v[0], f=v[1] if len(v) > 1 else 0.0)
        elif name == "scale":
            t = Affine(a=v[0], d=v[1] if len(v) > 1 else v[0])
        else:
            t = Affine(*v)
        result = result.then(t)
    return result


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def path_points(d):
    """Every end and control point of a path, absolute."""
    tokens = _PATH_TOKEN.findall(d)
    points = []
    x = y = sx = sy = 0.0
    i, cmd = 0, None
    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                continue
        n = _ARGS[cmd.upper()]
        args = [float(v) for v in tokens[i:i + n]]
        i += n
        rel = cmd.islower()
        up = cmd.upper()
        if up == "H":
            x = args[0] + (x if rel else 0)
            points.append((x, y))
        elif up == "V":
            y = args[0] + (y if rel else 0)
            points.append((x, y))
        elif up == "A":
            # The arc stays within its radii of the end points.
            nx, ny = args[5] + (x if rel else 0), args[6] + (y if rel else 0)
            for px, py in ((x, y), (nx, ny)):
                points += [(px - args[0], py - args[1]), (px + args[0], py + args[1])]
            x, y = nx, ny
        else:
            for k in range(0, n, 2):
                px, py = args[k] + (x if rel else 0), args[k + 1] + (y if rel else 0)
                points.append((px, py))
            x, y = points[-1]
            if up == "M":
                sx, sy = x, y
                cmd = "l" if rel else "L"
    return points


def arc_curve(points):
    """"above" when the first curve of an arc path bends above its ends
    (control points higher on the page than the end points), else "below".
    points: the path's first four points (start, two controls, end) in page
    pixels, y down."""
    start, c1, c2, end = points[:4]
    return "above" if (c1[1] + c2[1]) / 2 < (start[1] + end[1]) / 2 else "below"


def group_arc_curve(el, t):
    """Which way the group's first drawn curve bends, when it draws one."""
    for child in el:
        ct = t.then(parse_transform(child.get("transform")))
        if local_name(child.tag) == "path" and "C" in child.get("d", "").upper():
            points = path_points(child.get("d"))
            if len(points) >= 4:
                return arc_curve([ct.point(*p) for p in points[:4]])
        elif local_name(child.tag) == "g":
            curve = group_arc_curve(child, ct)
            if curve:
                return curve
    return None
