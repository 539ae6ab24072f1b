"""The wide set: pages of the wide level for tuning and, from seeds of
their own, for the held-out evaluation, clean and scanned three ways at
four resolutions; and the table that sets the two splits' figures side by
side.

Layout of the set's folder: SPLIT/clean holds the generated pages at every
resolution, SPLIT/KIND-DPI the scans of one kind made from the clean pages
of one resolution (skewed: turned, blurred, noisy, thresholded; broken:
1-bit with thin broken stave lines; uneven: grey on uneven paper).
"""
import json
import os

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

DPIS = (150, 200, 300, 400)
SCANS = ("skewed", "broken", "uneven")
SPLIT_NAMES = {"train": "tuned", "eval": "held-out"}


def wide_plan(path=None):
    with open(path or os.path.join(HERE, "split.json")) as f:
        return json.load(f)["wide"]


def build(out, jobs, pages=None):
    """Generates and scans both splits; pages overrides the page counts of
    split.json (for a quick look)."""
    # The image packages only here: evaluating needs the standard library alone.
    from .degrade import degrade_set
    from .generate import generate
    plan = wide_plan()
    made = {}
    for part in ("train", "eval"):
        seed, count = plan[part]["seed"], pages or plan[part]["pages"]
        clean = os.path.join(out, part, "clean")
        generate(clean, seed, count, "wide", DPIS, ("bw", "grey"), jobs, only=part)
        for k, dpi in enumerate(DPIS):
            for scan in SCANS:
                # Each scan kind and resolution draws from a seed of its own.
                degrade_set(clean, os.path.join(out, part, "%s-%d" % (scan, dpi)), seed * 100 + k * 10 + SCANS.index(scan),
                            dpi, uneven=scan == "uneven", broken=scan == "broken", jobs=jobs, keep_grey=False,
                            keep_lines=True)
        made[part] = count
    return made


def folders(root):
    """(split, folder) of every folder of the set."""
    found = []
    for part in ("train", "eval"):
        base = os.path.join(root, part)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            if os.path.isfile(os.path.join(base, name, "manifest.json")):
                found.append((part, os.path.join(base, name)))
    return found


def row_keys(part, dpi, state):
    """The rows a page counts in: its state at its resolution and, for a
    scan, all scans at that resolution."""
    split = SPLIT_NAMES[part]
    keys = ["%s %d dpi %s" % (split, dpi, state)]
    if state != "clean":
        keys.append("%s %d dpi scanned" % (split, dpi))
    return keys


# The side-by-side table: heading and figure.
COMPARED = (("F1", "f1"), ("F1-", "f1_no_onset"), ("stvR", "staves"), ("stvP", "stave_precision"), ("stvL", "stave_left"),
            ("barR", "located_barline"), ("barP", "located_precision_barline"), ("bars", "barlines"),
            ("sig1", "first_signatures"), ("B-knd", "barline_kinds"), ("clef", "recall_clef"),
            ("key", "recall_key"), ("time", "recall_time"), ("s/pg", "seconds"))


def print_compared(table, out):
    """One line per resolution and state, each figure as tuned then
    held-out."""
    rows = sorted({name.split(" ", 1)[1] for name in table}, key=_order)
    print("%-20s %9s " % ("tuned | held-out", "pages") + " ".join("%13s" % head for head, _ in COMPARED), file=out)
    for row in rows:
        tuned, held = table.get("tuned " + row, {}), table.get("held-out " + row, {})
        cells = ["%4s|%-4s" % (tuned.get("pages", "-"), held.get("pages", "-"))]
        for _, key in COMPARED:
            cells.append("%6s|%-6s" % (_cell(tuned, key), _cell(held, key)))
        print("%-20s " % row + " ".join(cells), file=out)


def _cell(figures, key):
    if key not in figures:
        return "-"
    return "%.2f" % figures[key] if key == "seconds" else "%.3f" % figures[key]


def _order(row):
    dpi, _, state = row.split(" ", 2)
    return (state != "clean", state != "scanned", state, int(dpi))
