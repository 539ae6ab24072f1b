"""Affine transforms of SVG elements, enough for engraver output."""
import re

_TRANSFORM = re.compile(r"(matrix|translate|scale)\s*\(([^)]*)\)")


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
