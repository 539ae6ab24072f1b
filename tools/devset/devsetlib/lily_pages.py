"""Reads the geometry of one LilyPond SVG page into the same form as a Verovio
page: boxes by id, and per measure its system, staves and barlines.

LilyPond draws no boxes of its own, so each box is the extent of what the
group draws: paths by their points and control points, rectangles, lines,
polygons and (estimated) text."""
import re
import xml.etree.ElementTree as ET

from .svg_geometry import Affine, group_arc_curve, local_name, parse_transform, path_points
from .text_ink import text_ink
from .verovio_pages import PageGeometry, _union

_NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def _numbers(text):
    return [float(v) for v in _NUMBER.findall(text or "")]


def _shape_box(el, t):
    name = local_name(el.tag)
    stroke = float(el.get("stroke-width", "0") or 0) / 2
    if name == "path":
        pts = path_points(el.get("d", ""))
    elif name == "rect":
        x, y = float(el.get("x", 0)), float(el.get("y", 0))
        pts = [(x, y), (x + float(el.get("width")), y + float(el.get("height")))]
    elif name == "line":
        pts = [(float(el.get("x1")), float(el.get("y1"))), (float(el.get("x2")), float(el.get("y2")))]
    elif name in ("polygon", "polyline"):
        v = _numbers(el.get("points"))
        pts = list(zip(v[0::2], v[1::2]))
    elif name == "ellipse" or name == "circle":
        cx, cy = float(el.get("cx", 0)), float(el.get("cy", 0))
        rx = float(el.get("rx", el.get("r", 0)))
        ry = float(el.get("ry", el.get("r", 0)))
        pts = [(cx - rx, cy - ry), (cx + rx, cy + ry)]
    elif name == "text":
        words = "".join(el.itertext()).strip()
        size = float(el.get("font-size", "0") or 0)
        if not words or not size:
            return None
        anchor = el.get("text-anchor", "start")
        ink = text_ink(words, size, el.get("font-family"), el.get("font-style"), el.get("font-weight"))
        if ink:
            shift = -ink[4] / 2 if anchor == "middle" else -ink[4] if anchor == "end" else 0
            pts = [(ink[0] + shift, ink[1]), (ink[2] + shift, ink[3])]
        else:
            # No font to measure: about half an em a character, ascender and descender.
            width = 0.5 * size * len(words)
            left = -width / 2 if anchor == "middle" else -width if anchor == "end" else 0
            pts = [(left, -0.72 * size), (left + width, 0.22 * size)]
    else:
        return None
    if not pts:
        return None
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return t.box(min(xs) - stroke, min(ys) - stroke, max(xs) + stroke, max(ys) + stroke)


def _extent(el, t, out):
    t = t.then(parse_transform(el.get("transform")))
    box = _shape_box(el, t)
    if box:
        out.append(box)
    if local_name(el.tag) != "text":
        for child in el:
            _extent(child, t, out)


def read_lily_page(svg_text, page_px, staves_per_system, measure_ids, repeat_starts=(), repeat_ends=()):
    """measure_ids: measure index -> ids of the notes and rests it draws;
    repeat_starts: indexes of the measures that open with a repeat sign;
    repeat_ends: those that close with one."""
    root = ET.fromstring(svg_text)
    vb = [float(v) for v in root.get("viewBox").split()]
    s = min(page_px[0] / vb[2], page_px[1] / vb[3])
    base = Affine(a=s, d=s, e=(page_px[0] - vb[2] * s) / 2 - vb[0] * s, f=(page_px[1] - vb[3] * s) / 2 - vb[1] * s)
    geo = PageGeometry()
    staves = []      # [top, bottom, left, right, lines, thickness]
    starts = []      # (class, id, box) of symbols repeated at system starts
    title = []
    for el in root.iter():
        if local_name(el.tag) != "g":
            continue
        eid, cls = el.get("id"), el.get("class")
        if not eid and not cls:
            continue
        t = _accumulated(root, el, base)
        boxes = []
        for child in el:
            _extent(child, t, boxes)
        if cls == "staff":
            lines = []
            for g in el:
                gt = t.then(parse_transform(g.get("transform")))
                for ln in g:
                    if local_name(ln.tag) == "line":
                        p0 = gt.point(float(ln.get("x1")), float(ln.get("y1")))
                        p1 = gt.point(float(ln.get("x2")), float(ln.get("y2")))
                        lines.append((p0[0], p1[0], p0[1], float(ln.get("stroke-width")) * gt.scale_y()))
            if len(lines) == 5:
                staves.append(sorted(lines, key=lambda l: l[2]))
            continue
        if not boxes:
            continue
        box = _union(boxes)
        if eid:
            geo.boxes.setdefault(eid, []).append(box)
            geo.classes[eid] = [cls] if cls else []
            curve = group_arc_curve(el, t)
            if curve:
                geo.curves.setdefault(eid, []).append(curve)
        elif cls in ("clef", "keySig", "meterSig"):
            starts.append((cls, box))
    # A forced line too full for the paper runs on past its edge, and the
    # page image would lose what the truth names there.
    for lines in staves:
        right = max(max(l[0], l[1]) for l in lines)
        if right > page_px[0]:
            raise ValueError("a system runs past the paper's right edge (its staff ends at x %d of a page %d wide)"
                             % (round(right), page_px[0]))
    # Title: the text drawn above the first stave outside any group of ours.
    if staves:
        first_top = min(l[2] for l in staves[0])
        for el in root:
            if local_name(el.tag) == "g" and not el.get("id") and not el.get("class"):
                boxes = []
                _extent(el, base, boxes)
                if boxes and any(local_name(x.tag) == "text" for x in el.iter()):
                    box = _union(boxes)
                    if box[3] < first_top - 0 and box[1] < page_px[1] * 0.12:
                        title.append(box)
                        geo.head_texts.append((" ".join("".join(el.itertext()).split()), box))
    if title:
        geo.title_box = _union(title)
    _measures(geo, sorted(staves, key=lambda st: st[0][2]), staves_per_system, starts, measure_ids,
              set(repeat_starts), set(repeat_ends))
    return geo


def _accumulated(root, target, base):
    """The transform in force inside target (LilyPond nests groups only a
    little, so a walk from the root is cheap enough)."""
    path = _parents(root, target)
    t = base
    for el in path:
        t = t.then(parse_transform(el.get("transform")))
    return t


def _parents(root, target):
    stack = [(root, [root])]
    while stack:
        el, path = stack.pop()
        if el is target:
            return path
        for child in el:
            stack.append((child, path + [child]))
    return []


def _measures(geo, staves, per_system, starts, measure_ids, repeat_starts, repeat_ends):
    """Builds the measure records the truth builder reads: each measure's
    system from where its first note or rest stands, the system's stave lines, and the
    symbols at system starts given to the system's first measure."""
    systems = [staves[i:i + per_system] for i in range(0, len(staves), per_system)]

    def locate(box):
        cy = (box[1] + box[3]) / 2
        best = None
        for si, system in enumerate(systems):
            for n, lines in enumerate(system):
                top, bottom = lines[0][2], lines[-1][2]
                gap = 0 if top <= cy <= bottom else min(abs(cy - top), abs(cy - bottom))
                if best is None or gap < best[0]:
                    best = (gap, si, n)
        return best[1], best[2]

    def barline(index, si, last):
        """The drawn barline closing measure index in system si, as one box
        (the first or the last of the system's, by last), or none. Each staff
        names its own barline, and LilyPond drops a staff's name when a grace
        note in another staff makes the barline before the staff's own
        moment: the first staff that kept its name gives the box."""
        for n in range(1, per_system + 1):
            found = [b for b in geo.boxes.get("b%ds%d" % (index, n), []) if locate(b)[0] == si]
            if found:
                return found[-1:] if last else found[:1]
        return []

    measures = {}
    for index, ids in sorted(measure_ids.items()):
        drawn = [b for i in ids for b in geo.boxes.get(i, [])]
        if not drawn:
            continue
        si = locate(drawn[0])[0]
        bars = barline(index, si, False)
        if index in repeat_starts:
            # The repeat sign before the measure is its own left barline, as
            # Verovio has it; in the same system the previous measure then
            # shows no closing barline of its own, unless it closes a repeat:
            # the one sign closes the one and opens the other.
            left = barline(index - 1, si, True)
            if left and index - 1 in measures and measures[index - 1]["system"] == si \
                    and index - 1 not in repeat_ends:
                measures[index - 1]["barlines"] = []
            bars = left + bars
        measures[index] = {"id": "m%d" % index, "system": si, "staves": [], "barlines": bars}
    firsts = {}
    for index in sorted(measures):
        firsts.setdefault(measures[index]["system"], index)
    for index, mg in measures.items():
        system = systems[mg["system"]]
        for n, lines in enumerate(system):
            mg["staves"].append({"id": "", "lines": lines, "starts": []})
    for k, (cls, box) in enumerate(starts):
        si, n = locate(box)
        if si in firsts:
            sid = "start%d" % k
            geo.boxes[sid] = [box]
            measures[firsts[si]]["staves"][n]["starts"].append((cls, sid))
    for mg in measures.values():
        for st in mg["staves"]:
            st["starts"].sort(key=lambda s: geo.boxes[s[1]][0][0])
    geo.systems = systems
    geo.measures = [measures[i] for i in sorted(measures)]
