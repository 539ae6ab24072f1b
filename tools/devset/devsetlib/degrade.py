"""Makes generated pages look scanned: skew, blur, noise, specks, thicker or
thinner strokes and an uneven threshold. Seeded; the truth's boxes and stave
lines are moved with the skew. Thin scans are 1-bit pages whose stave lines
the threshold leaves 1.2 to 1.6 px thick (broken ones 1.2 to 1.8 px, and
broken every few pixels); uneven
scans are grey pages on paper whose brightness wanders over the page."""
from concurrent.futures import ProcessPoolExecutor
import json
import math
import os
import random

import numpy as np
from PIL import Image, ImageFilter

from .raster import save_tiff
from .truth import dump


def _rotate_point(x, y, cx, cy, angle):
    """Where PIL's rotate by angle degrees (counter-clockwise) takes a point."""
    a = math.radians(angle)
    dx, dy = x - cx, y - cy
    return (cx + dx * math.cos(a) + dy * math.sin(a), cy - dx * math.sin(a) + dy * math.cos(a))


def _noise_and_specks(img, rng, noise, specks, radius):
    """The page as floats with Gaussian noise and square specks of dark grey
    strewn over it, clipped to 0..255."""
    nprng = np.random.default_rng(rng.getrandbits(32))
    a = np.asarray(img, dtype=np.float32)
    a = a + nprng.normal(0.0, noise, a.shape)
    h, w = a.shape
    for _ in range(specks):
        x, y = int(nprng.integers(0, w)), int(nprng.integers(0, h))
        a[max(0, y - radius):y + radius, max(0, x - radius):x + radius] = nprng.uniform(0, 90)
    return np.clip(a, 0, 255)


# The thinnest stave lines a wide set's skewed scan keeps, mean rows
# across a line in every quarter of the page's width: a cut that would
# leave less anywhere, its drift across the page included, is lifted.
KEPT_LINES = 1.0
# The highest a lifted cut goes: the cut of thickened strokes.
LIFTED_CUT = 190.0


def degrade_page(grey, rng, dpi, truth=None):
    """Returns (grey, bilevel, parameters). With the page's truth, the cut
    is lifted 10 levels at a time while, drifting across the page as it
    does, it would leave the stave lines of some quarter of the page's
    width thinner than KEPT_LINES (measured on the page blurred but not
    turned or noisy): below that the lines are gone, not scanned thin."""
    scale = dpi / 300.0
    p = {
        "skew": round(rng.uniform(-1.0, 1.0), 3),
        "blur": round(rng.uniform(0.0, 1.0) * scale, 3),
        "stroke": rng.choice(["thicker", "thinner", "same", "same"]),
        "noise": round(rng.uniform(0.0, 18.0), 2),
        "specks": rng.randint(0, 400),
        "threshold_tilt": round(rng.uniform(-45.0, 45.0), 1),
    }
    if p["stroke"] != "same":
        # Strokes grow or shrink by where the blurred edge is cut, so they
        # need some blur; a morphological filter would wipe out thin lines.
        p["blur"] = max(p["blur"], round(0.6 * scale, 3))
    img = grey.rotate(p["skew"], resample=Image.BICUBIC, fillcolor=255)
    if p["blur"] > 0:
        img = img.filter(ImageFilter.GaussianBlur(p["blur"]))
    a = _noise_and_specks(img, rng, p["noise"], p["specks"], max(1, int(round(1.5 * scale))))
    h, w = a.shape
    # The threshold drifts across the page, as with uneven lighting.
    ramp = np.linspace(-1.0, 1.0, w, dtype=np.float32)[None, :] * p["threshold_tilt"]
    ramp = ramp + np.linspace(-0.5, 0.5, h, dtype=np.float32)[:, None] * p["threshold_tilt"] / 2
    cut = {"thicker": 190.0, "thinner": 90.0, "same": 140.0}[p["stroke"]]
    if truth is not None:
        flat = np.asarray(grey.filter(ImageFilter.GaussianBlur(p["blur"])) if p["blur"] > 0 else grey,
                          dtype=np.float32)
        while cut < LIFTED_CUT and _thinnest_lines(flat < cut + ramp, truth) < KEPT_LINES:
            cut += 10.0
        p["cut"] = cut
    bw = a >= cut + ramp
    grey_out = Image.fromarray(a.astype(np.uint8), "L")
    bw_out = Image.fromarray(bw).convert("1")
    return grey_out, bw_out, p


# What a thin scan's stave lines come to after thresholding: mean ink
# rows across a line, the columns where it broke counting as nothing.
THIN_LINES = (1.2, 1.6)
# Broken scans: thin scans over a wider range, their lines broken as well.
BROKEN_LINES = (1.2, 1.8)


def _line_thickness(ink, truth, columns=None):
    """Mean thickness in pixels of the truth's stave lines on a 1-bit page
    (ink true), over the columns between each stave's ends (and within the
    columns given). A column counts the ink run through one of the two
    rows nearest the line's centre, or nothing where the line broke; runs
    thicker than a line (a note head, a beam, a barline) are left out.
    None without a column of line."""
    rows, _ = ink.shape
    lengths = []
    low, high = columns or (0, ink.shape[1])
    for st in truth["staves"]:
        limit = 2 * st["thickness"] + 1
        xs = np.arange(max(int(st["left"]) + 1, int(low)), min(int(st["right"]), int(high)))
        if xs.size == 0:
            continue
        for y in st["lines"]:
            r0 = int(math.floor(y - 0.5))
            if r0 < 3 or r0 + 5 > rows:
                continue
            window = ink[r0 - 3:r0 + 5, xs].astype(np.int32)

            def run_through(k):
                up = np.cumprod(window[k::-1], axis=0).sum(axis=0)
                down = np.cumprod(window[k:], axis=0).sum(axis=0)
                return (up + down - 1) * window[k]
            run = np.where(window[3] > 0, run_through(3), run_through(4))
            lengths.append(run[run <= limit])
    every = np.concatenate(lengths) if lengths else np.zeros(0)
    return float(every.mean()) if every.size else None


def _thinnest_lines(ink, truth):
    """The thinnest mean line thickness of _line_thickness over the four
    quarters of the page's width (those that hold lines)."""
    width = ink.shape[1]
    found = [_line_thickness(ink, truth, (q * width // 4, (q + 1) * width // 4)) for q in range(4)]
    found = [f for f in found if f is not None]
    return min(found) if found else KEPT_LINES


def thin_page(grey, rng, dpi, truth, broken=False):
    """A 1-bit scan whose stave lines come out 1.2 to 1.6 px thick: blurred
    and noisy, then cut at the threshold that brings the lines nearest a
    thickness drawn in that range. Not turned, so the truth stands as it
    is. Returns (grey, bilevel, parameters)."""
    scale = dpi / 300.0
    p = {
        "thin": True,
        "blur": round(rng.uniform(0.3, 0.6) * scale, 3),
        "noise": round(rng.uniform(8.0, 24.0), 2),
        "specks": rng.randint(0, 200),
    }
    lines = BROKEN_LINES if broken else THIN_LINES
    p["target"] = round(rng.uniform(lines[0] + 0.05, lines[1] - 0.05), 2)
    img = grey.filter(ImageFilter.GaussianBlur(p["blur"]))
    a = _noise_and_specks(img, rng, p["noise"], p["specks"], max(1, int(round(1.0 * scale))))
    best = None
    for cut in range(20, 250, 5):
        thickness = _line_thickness(a < cut, truth) or 0.0
        if best is None or abs(thickness - p["target"]) < abs(best[1] - p["target"]):
            best = (cut, thickness)
    p["threshold"], p["line_thickness"] = best[0], round(best[1], 3)
    ink = a < best[0]
    if broken:
        p["breaks"] = _break_lines(ink, truth, rng)
    grey_out = Image.fromarray(a.astype(np.uint8), "L")
    bw_out = Image.fromarray(~ink).convert("1")
    return grey_out, bw_out, p


def _break_lines(ink, truth, rng):
    """Breaks the stave lines of a 1-bit page (ink true) every few pixels,
    as a scanner's threshold does where a thin line runs along a row
    boundary: gaps of one to three columns, from every 3 to every 12
    columns, where nothing but the line is inked. Returns the columns
    cleared per line, on average."""
    nprng = np.random.default_rng(rng.getrandbits(32))
    rows = ink.shape[0]
    cleared = []
    for st in truth["staves"]:
        limit = int(math.ceil(st["thickness"])) + 2
        left, right = int(st["left"]) + 1, int(st["right"])
        for y in st["lines"]:
            top, bottom = max(0, int(math.floor(y)) - limit), min(rows, int(math.ceil(y)) + limit + 1)
            band = ink[top:bottom, left:right]
            # Only columns whose ink in the band is the line alone.
            thin = band.sum(axis=0) <= st["thickness"] + 1.5
            gaps = np.zeros(band.shape[1], dtype=bool)
            x = int(nprng.integers(0, 12))
            while x < band.shape[1]:
                gaps[x:x + int(nprng.integers(1, 4))] = True
                x += int(nprng.integers(3, 13))
            cut = gaps & thin
            band[:, cut] = False
            cleared.append(int(cut.sum()))
    return round(float(np.mean(cleared)), 1) if cleared else 0.0


def uneven_page(grey, rng, dpi):
    """A grey scan of uneven paper: the background darkens and lightens over
    the page (a tilted lamp, a shadow along one edge, blotches), the ink is
    a dark grey rather than black, with blur, noise and specks. Not turned.
    Returns (grey, parameters)."""
    scale = dpi / 300.0
    p = {
        "grey": True,
        "paper": round(rng.uniform(200.0, 240.0), 1),
        "ink": round(rng.uniform(20.0, 70.0), 1),
        "tilt": round(rng.uniform(-40.0, 40.0), 1),
        "shadow": round(rng.uniform(0.0, 60.0), 1),
        "blotches": rng.randint(0, 6),
        "blur": round(rng.uniform(0.3, 1.0) * scale, 3),
        "noise": round(rng.uniform(4.0, 14.0), 2),
        "specks": rng.randint(0, 200),
    }
    nprng = np.random.default_rng(rng.getrandbits(32))
    img = grey.filter(ImageFilter.GaussianBlur(p["blur"]))
    a = np.asarray(img, dtype=np.float32) / 255.0
    h, w = a.shape
    xs = np.linspace(-1.0, 1.0, w, dtype=np.float32)[None, :]
    ys = np.linspace(-1.0, 1.0, h, dtype=np.float32)[:, None]
    background = p["paper"] + p["tilt"] * (xs * 0.7 + ys * 0.3)
    # A shadow along the binding edge.
    background = background - p["shadow"] * np.exp(-(xs + 1.0) * 8.0)
    for _ in range(p["blotches"]):
        cx, cy = nprng.uniform(-1, 1), nprng.uniform(-1, 1)
        radius = nprng.uniform(0.1, 0.4)
        background = background - nprng.uniform(10, 35) * np.exp(-((xs - cx) ** 2 + (ys - cy) ** 2) / radius ** 2)
    page = p["ink"] + (background - p["ink"]) * a
    page = page + nprng.normal(0.0, p["noise"], page.shape)
    radius = max(1, int(round(1.5 * scale)))
    for _ in range(p["specks"]):
        x, y = int(nprng.integers(0, w)), int(nprng.integers(0, h))
        page[max(0, y - radius):y + radius, max(0, x - radius):x + radius] = nprng.uniform(0, 90)
    return Image.fromarray(np.clip(page, 0, 255).astype(np.uint8), "L"), p


def move_truth(truth, angle):
    cx, cy = truth["width"] / 2.0, truth["height"] / 2.0
    out = json.loads(json.dumps(truth))
    out["skew"] = angle
    def turned(box):
        x0, y0, x1, y1 = box
        pts = [_rotate_point(x, y, cx, cy, angle) for x in (x0, x1) for y in (y0, y1)]
        return [round(min(q[0] for q in pts), 1), round(min(q[1] for q in pts), 1),
                round(max(q[0] for q in pts), 1), round(max(q[1] for q in pts), 1)]

    for t in out["tokens"]:
        # A note's stem, flag and dots turn with it, as its head does.
        for key in ("boxes", "stem", "flag", "dots"):
            if key in t:
                t[key] = [turned(box) for box in t[key]]
    for st in out["staves"]:
        # Lines stay straight: each is given by its height at both ends.
        ends = [(_rotate_point(st["left"], y, cx, cy, angle), _rotate_point(st["right"], y, cx, cy, angle))
                for y in st["lines"]]
        st["lines"] = [round((l[1] + r[1]) / 2, 1) for l, r in ends]
        st["line_ends"] = [[round(l[0], 1), round(l[1], 1), round(r[0], 1), round(r[1], 1)] for l, r in ends]
    return out


def _degrade_one(task):
    """Degrades one page of a set; False when the set lacks it at dpi."""
    src, out, seed, dpi, i, entry, thin, uneven, broken, keep_grey, keep_lines = task
    base = "%s-p%d-%d" % (entry["score"], entry["page"], dpi)
    grey_path = os.path.join(src, base + "-grey.tif")
    if not os.path.exists(grey_path):
        grey_path = os.path.join(src, base + "-bw.tif")
    if not os.path.exists(grey_path):
        return False
    rng = random.Random(seed * 1000003 + i)
    with open(os.path.join(src, base + ".json")) as f:
        truth = json.load(f)
    if uneven:
        grey, params = uneven_page(Image.open(grey_path).convert("L"), rng, dpi)
        bw = None
    elif thin or broken:
        grey, bw, params = thin_page(Image.open(grey_path).convert("L"), rng, dpi, truth, broken)
    else:
        grey, bw, params = degrade_page(Image.open(grey_path).convert("L"), rng, dpi, truth if keep_lines else None)
        truth = move_truth(truth, params["skew"])
    truth["degradation"] = params
    with open(os.path.join(out, base + ".json"), "w") as f:
        f.write(dump(truth))
    if keep_grey or bw is None:
        save_tiff(grey, os.path.join(out, base + "-grey.tif"), dpi)
    if bw is not None:
        save_tiff(bw, os.path.join(out, base + "-bw.tif"), dpi)
    return True


def degrade_set(src, out, seed, dpi, thin=False, uneven=False, broken=False, jobs=1, keep_grey=True,
                keep_lines=False):
    """Degrades every page of a set at dpi; keep_grey=False leaves out the
    grey copies of scans that are read as 1-bit pages; keep_lines keeps a
    thinner cut from wiping out the stave lines (degrade_page)."""
    with open(os.path.join(src, "manifest.json")) as f:
        manifest = json.load(f)
    os.makedirs(out, exist_ok=True)
    tasks = [(src, out, seed, dpi, i, entry, thin, uneven, broken, keep_grey, keep_lines)
             for i, entry in enumerate(manifest["pages"])]
    if jobs > 1:
        with ProcessPoolExecutor(max_workers=jobs) as pool:
            count = sum(pool.map(_degrade_one, tasks))
    else:
        count = sum(map(_degrade_one, tasks))
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(dict(manifest, degraded_seed=seed), f, indent=1, sort_keys=True)
        f.write("\n")
    return count
