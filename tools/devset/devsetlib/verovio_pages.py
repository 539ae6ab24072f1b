"""Reads the geometry of one Verovio SVG page: the box of every element with an
id, the stave lines of every system and the barlines of every measure."""
import re
import xml.etree.ElementTree as ET

from .svg_geometry import Affine, arc_curve, local_name, parse_transform, path_points

_LINE_PATH = re.compile(r"M\s*(-?[\d.]+)\s+(-?[\d.]+)\s*L\s*(-?[\d.]+)\s+(-?[\d.]+)")


class PageGeometry:
    """Everything in page pixels of the rendered page."""

    def __init__(self):
        self.boxes = {}         # id -> list of boxes
        self.classes = {}       # id -> class names
        self.systems = []       # list of systems: list of staves, staff = dict
        self.measures = []      # (measure id, system index, [staff entries], [barline boxes])
        self.title_box = None
        self.head_texts = []    # (words, box) of each line of the page head
        self.labels = []        # (words, box) of each part name
        self.curves = {}        # id of a tie or slur -> "above" or "below" per box


# Parts drawn inside a note, chord or rest group, stored under the owner's id
# with these suffixes (the LilyPond writer gives its grobs the same ids).
PART_SUFFIX = {"stem": "st", "flag": "fl", "dots": "dt"}


def read_verovio_page(svg_text, page_px):
    """page_px: (width, height) of the raster the SVG is drawn into."""
    root = ET.fromstring(svg_text)
    inner = next(el for el in root if local_name(el.tag) == "svg")
    vb = [float(v) for v in inner.get("viewBox").split()]
    s = min(page_px[0] / vb[2], page_px[1] / vb[3])
    base = Affine(a=s, d=s, e=(page_px[0] - vb[2] * s) / 2, f=(page_px[1] - vb[3] * s) / 2)
    geo = PageGeometry()
    _walk(inner, base, geo, None)
    return geo


def _classes(el):
    return (el.get("class") or "").split()


def _bbox_rect(el, t):
    for child in el:
        if local_name(child.tag) == "g" and "bounding-box" in _classes(child):
            ct = t.then(parse_transform(child.get("transform")))
            for r in child:
                if local_name(r.tag) == "rect":
                    x, y = float(r.get("x")), float(r.get("y"))
                    return ct.box(x, y, x + float(r.get("width")), y + float(r.get("height")))
    return None


def _walk(el, t, geo, measure, owner=None):
    cls = _classes(el)
    if "bounding-box" in cls:
        return
    t = t.then(parse_transform(el.get("transform")))
    eid = el.get("id")
    if set(cls) & SEGMENTED:
        _segment(el, t, geo, cls, eid)
    elif eid and cls:
        box = _bbox_rect(el, t)
        if box and box[2] > box[0] and box[3] > box[1]:
            geo.boxes.setdefault(eid, []).append(box)
            geo.classes[eid] = cls
        if set(cls) & {"note", "chord", "rest"}:
            owner = eid
        part = next((PART_SUFFIX[c] for c in cls if c in PART_SUFFIX), None)
        if part and owner:
            _part_boxes(el, t, owner + part, part, box, geo)
    if "system" in cls:
        geo.systems.append([])
    if "pgHead" in cls:
        boxes = []
        _collect_boxes(el, t, boxes)
        if boxes:
            geo.title_box = _union(boxes)
        for text in el:
            if local_name(text.tag) == "text":
                _add_text(text, t, geo.head_texts)
        return
    if cls == ["label"]:
        _add_text(el, t, geo.labels)
        return
    if "measure" in cls:
        measure = {"id": eid, "system": len(geo.systems) - 1, "staves": [], "barlines": []}
        geo.measures.append(measure)
    if "staff" in cls and measure is not None:
        measure["staves"].append(_staff(el, t, eid))
    if "barLine" in cls and measure is not None and eid in geo.boxes:
        measure["barlines"].append(geo.boxes[eid][0])
    for child in el:
        if local_name(child.tag) in ("g", "svg", "text", "tspan"):
            _walk(child, t, geo, measure, owner)
    if eid and eid not in geo.boxes:
        if "tuplet" in cls:
            # The tuplet's own box is empty: its number and bracket are its marks.
            parts = [b for c in el if set(_classes(c)) & {"tupletNum", "tupletBracket"}
                     for b in geo.boxes.get(c.get("id"), [])]
            if parts:
                geo.boxes[eid] = [_union(parts)]
        elif "dir" in cls:
            parts = [b for x in el.iter() if "text" in _classes(x) for b in geo.boxes.get(x.get("id"), [])]
            if parts:
                geo.boxes[eid] = [_union(parts)]
        elif set(cls) & {"syl", "tempo", "harm"}:
            box = _text_box(el, t)
            if box:
                geo.boxes[eid] = [box]


def _part_boxes(el, t, key, part, box, geo):
    """A stem or flag by its box; dots one box each (a chord's dots share a group)."""
    if part != "dt":
        if box and box[2] > box[0] and box[3] > box[1]:
            geo.boxes.setdefault(key, []).append(box)
        return
    for dot in el:
        if local_name(dot.tag) == "ellipse":
            cx, cy = float(dot.get("cx")), float(dot.get("cy"))
            rx, ry = float(dot.get("rx")), float(dot.get("ry"))
            geo.boxes.setdefault(key, []).append(t.box(cx - rx, cy - ry, cx + rx, cy + ry))


# Spanners drawn once per system they cross: the group with the id is the
# first segment, each later one a "spanning" group naming the id in its
# classes. Every segment carries the bounding box of the last one drawn, so a
# segment's box is taken from its own drawing.
SEGMENTED = {"tie", "slur", "hairpin"}


def _segment(el, t, geo, cls, eid):
    """One drawn segment of a tie, slur or hairpin, filed under the spanner's id."""
    if "spanning" in cls:
        eid = next((c[3:] for c in cls if c.startswith("id-")), None)
    if not eid:
        return
    points = []
    for child in el:
        name = local_name(child.tag)
        if name == "path":
            points += _curve_points(path_points(child.get("d", "")))
        elif name == "polyline":
            values = [float(v) for v in re.findall(r"-?[\d.]+", child.get("points", ""))]
            points += list(zip(values[0::2], values[1::2]))
    if not points:
        return
    pts = [t.point(x, y) for x, y in points]
    geo.boxes.setdefault(eid, []).append((min(p[0] for p in pts), min(p[1] for p in pts),
                                          max(p[0] for p in pts), max(p[1] for p in pts)))
    geo.classes[eid] = [c for c in cls if c in SEGMENTED]
    if set(cls) & {"tie", "slur"}:
        _arc_curve(el, t, eid, geo)


def _curve_points(points):
    """Points along a path of cubic curves (start, then three points a curve):
    the curves sampled, since their control points stand off the ink."""
    if len(points) < 4 or (len(points) - 1) % 3:
        return points
    out = [points[0]]
    for k in range(1, len(points) - 2, 3):
        p0, p1, p2, p3 = points[k - 1:k + 3]
        for i in range(1, 9):
            u = i / 8
            a, b, c, d = (1 - u) ** 3, 3 * u * (1 - u) ** 2, 3 * u * u * (1 - u), u ** 3
            out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def _arc_curve(el, t, eid, geo):
    for child in el:
        if local_name(child.tag) == "path":
            numbers = [float(v) for v in re.findall(r"-?[\d.]+", child.get("d", ""))]
            if len(numbers) >= 8:
                points = [t.point(numbers[k], numbers[k + 1]) for k in range(0, 8, 2)]
                geo.curves.setdefault(eid, []).append(arc_curve(points))
            return


def _text_box(el, t):
    """Lyrics, tempo words and chord symbols have no box of their own: one is estimated from the text
    origin, its font size and its length."""
    for text in el.iter():
        if local_name(text.tag) != "text":
            continue
        words = "".join(text.itertext()).strip()
        size = max((float(x.get("font-size", "0px")[:-2] or 0) for x in text.iter()), default=0)
        if not words or not size:
            return None
        x, y = float(text.get("x")), float(text.get("y"))
        width = 0.5 * size * len(words)
        left = x - width / 2 if text.get("text-anchor") == "middle" else x
        return t.box(left, y - 0.72 * size, left + width, y + 0.22 * size)
    return None


def _staff(el, t, eid):
    """The five lines drawn as direct path children of a staff group, with the
    symbol groups of the staff start (clef, key, meter) in drawing order."""
    lines = []
    for child in el:
        if local_name(child.tag) == "path":
            m = _LINE_PATH.match(child.get("d", ""))
            if not m:
                continue
            x0, y0, x1, y1 = (float(v) for v in m.groups())
            p0, p1 = t.point(x0, y0), t.point(x1, y1)
            width = float(child.get("stroke-width", "0")) * t.scale_y()
            lines.append((p0[0], p1[0], (p0[1] + p1[1]) / 2, width))
    starts = [(c.get("class"), c.get("id")) for c in el
              if local_name(c.tag) == "g" and c.get("class") in ("clef", "keySig", "meterSig")]
    return {"id": eid, "lines": lines, "starts": starts}


def _add_text(el, t, out):
    """(words, box) of a text element whose text spans carry boxes."""
    boxes = []
    _collect_boxes(el, t, boxes)
    # The spans' text, without the <title> tooltips Verovio puts in them.
    words = " ".join(w for x in el.iter() if local_name(x.tag) == "tspan"
                     for w in (x.text or "").split())
    if boxes and words:
        out.append((words, _union(boxes)))


def _collect_boxes(el, t, out):
    t = t.then(parse_transform(el.get("transform")))
    if "bounding-box" not in _classes(el):
        box = _bbox_rect(el, t)
        if box and box[2] > box[0]:
            out.append(box)
    for child in el:
        _collect_boxes(child, t, out)


def _union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
