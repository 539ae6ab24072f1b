"""Compares recognized tokens with the truth of the same pages.

Standard library only, so that the program's test run can use it without the
engravers or image packages. Both sides are page dicts as the generator writes
them (a single page, or a list of pages); the recognized side needs only
"page" and "tokens", and may add "staves" and "barlines" to be checked.
"""
from collections import Counter
from fractions import Fraction
import json

CATEGORIES = {
    "clef": {"clef"}, "key": {"key"}, "time": {"time"}, "barline": {"barline"},
    "rest": {"rest", "mrest", "multirest"}, "dynamics": {"dynamics"},
    "text": {"title", "tempo", "lyric", "harm"},
    "spanner": {"slur", "tie", "hairpin", "pedal", "ottava", "trill", "ending", "tuplet", "beam"},
}
LINE_TOLERANCE = 1.5   # pixels, or the line thickness when that is larger


def load_pages(path):
    with open(path) as f:
        data = json.load(f)
    pages = data if isinstance(data, list) else [data]
    return {p.get("page", 1): p for p in pages}


def _onset(t):
    return str(Fraction(t.get("onset", "0")))


def note_key(page, t):
    return (page, t.get("measure", 0), _onset(t), t.get("pitch", ""), str(Fraction(t.get("duration", "0"))))


def symbol_text(t):
    """One symbol as the sequence compared for the symbol error rate."""
    parts = ["m%s" % t.get("measure", 0), "s%s" % t.get("staff", 0), _onset(t), t["kind"]]
    if t["kind"] == "note":
        parts += [t.get("pitch", ""), str(Fraction(t.get("duration", "0")))]
    else:
        parts.append(str(t.get("value", "")))
    return " ".join(parts)


def symbol_order(t):
    return (t.get("measure", 0), t.get("staff", 0), Fraction(t.get("onset", "0")), symbol_text(t))


def edit_script(a, b):
    """Levenshtein alignment of two sequences: list of (op, a_item, b_item)
    with op in keep, delete, insert, substitute."""
    n, m = len(a), len(b)
    dist = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        dist[i][0] = i
    for j in range(m + 1):
        dist[0][j] = j
    for i in range(1, n + 1):
        ai, row, prev = a[i - 1], dist[i], dist[i - 1]
        for j in range(1, m + 1):
            row[j] = min(prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (ai != b[j - 1]))
    ops = []
    i, j = n, m
    while i or j:
        if i and j and dist[i][j] == dist[i - 1][j - 1] + (a[i - 1] != b[j - 1]):
            ops.append(("keep" if a[i - 1] == b[j - 1] else "substitute", a[i - 1], b[j - 1]))
            i, j = i - 1, j - 1
        elif i and dist[i][j] == dist[i - 1][j] + 1:
            ops.append(("delete", a[i - 1], None))
            i -= 1
        else:
            ops.append(("insert", None, b[j - 1]))
            j -= 1
    ops.reverse()
    return ops


class Report:
    def __init__(self):
        self.lines = []
        self.errors = []
        self.values = {}


def score(truth_pages, recognized_pages):
    rep = Report()
    true_notes, rec_notes = Counter(), Counter()
    ser_edits = ser_total = 0
    edits = Counter()
    cat_total, cat_found = Counter(), Counter()
    for page in sorted(truth_pages):
        truth = truth_pages[page]["tokens"]
        rec = recognized_pages.get(page, {}).get("tokens", [])
        t_notes = Counter(note_key(page, t) for t in truth if t["kind"] == "note")
        r_notes = Counter(note_key(page, t) for t in rec if t["kind"] == "note")
        true_notes += t_notes
        rec_notes += r_notes
        staves = {}
        for side, tokens in (("truth", truth), ("read", rec)):
            for t in tokens:
                if t["kind"] == "note":
                    staves.setdefault((side, note_key(page, t)), set()).add(t.get("staff", 0))
        _note_errors(rep, page, t_notes - r_notes, r_notes - t_notes, staves)
        a = [symbol_text(t) for t in sorted(truth, key=symbol_order)]
        b = [symbol_text(t) for t in sorted(rec, key=symbol_order)]
        for op, x, y in edit_script(a, b):
            if op != "keep":
                edits[op] += 1
                ser_edits += 1
                if {z.split()[3] for z in (x, y) if z} != {"note"}:
                    _symbol_error(rep, page, op, x, y)
        ser_total += len(a)
        rec_texts = Counter(symbol_text(t) for t in rec)
        for t in truth:
            for cat, kinds in CATEGORIES.items():
                if t["kind"] in kinds:
                    cat_total[cat] += 1
                    text = symbol_text(t)
                    if rec_texts[text] > 0:
                        rec_texts[text] -= 1
                        cat_found[cat] += 1
    matched = sum((true_notes & rec_notes).values())
    precision = matched / sum(rec_notes.values()) if rec_notes else (1.0 if not true_notes else 0.0)
    recall = matched / sum(true_notes.values()) if true_notes else 1.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    ser = ser_edits / ser_total if ser_total else 0.0
    rep.values.update(precision=precision, recall=recall, f1=f1, ser=ser)
    rep.lines.append("notes: precision %.3f recall %.3f F1 %.3f (truth %d, recognized %d, matched %d)"
                     % (precision, recall, f1, sum(true_notes.values()), sum(rec_notes.values()), matched))
    rep.lines.append("symbols: SER %.4f (%d edits over %d symbols: %d deleted, %d inserted, %d substituted)"
                     % (ser, ser_edits, ser_total, edits["delete"], edits["insert"], edits["substitute"]))
    parts = []
    for cat in CATEGORIES:
        if cat_total[cat]:
            value = cat_found[cat] / cat_total[cat]
            rep.values["recall_" + cat] = value
            parts.append("%s %.3f" % (cat, value))
        else:
            parts.append("%s -" % cat)
    rep.lines.append("recall: " + ", ".join(parts))
    for page in sorted(truth_pages):
        _stave_checks(rep, page, truth_pages[page], recognized_pages.get(page, {}))
    return rep


def _describe_note(key):
    page, measure, onset, pitch, duration = key
    return "page %s measure %s onset %s %s %s" % (page, measure, onset, pitch, duration)


def _note_errors(rep, page, missing, extra, staves):
    """Pairs a missing and an extra note at the same place and length, on the
    same staff where there is a choice, as a wrong pitch; the rest are
    missing or extra notes."""
    extra = Counter(extra)
    for key in sorted(missing.elements()):
        candidates = [e for e in sorted(extra) if extra[e] and e[:3] == key[:3] and e[4] == key[4]]
        same_staff = [e for e in candidates if staves.get(("read", e), set()) & staves.get(("truth", key), set())]
        wrong = (same_staff or candidates or [None])[0]
        if wrong:
            extra[wrong] -= 1
            rep.errors.append("wrong pitch: %s read as %s" % (_describe_note(key), wrong[3]))
        else:
            rep.errors.append("missing note: %s" % _describe_note(key))
    for key in sorted(extra.elements()):
        rep.errors.append("extra note: %s" % _describe_note(key))


def _symbol_error(rep, page, op, x, y):
    if op == "delete":
        rep.errors.append("missing symbol: page %s %s" % (page, x))
    elif op == "insert":
        rep.errors.append("extra symbol: page %s %s" % (page, y))
    else:
        rep.errors.append("wrong symbol: page %s %s read as %s" % (page, x, y))


def _stave_checks(rep, page, truth, rec):
    t_staves = truth.get("staves", [])
    r_staves = rec.get("staves")
    if r_staves is not None:
        ok = 0
        for i, ts in enumerate(t_staves):
            if i < len(r_staves):
                rs = r_staves[i]
                tol = max(LINE_TOLERANCE, ts.get("thickness", 0))
                if len(rs.get("lines", [])) == len(ts["lines"]) and all(
                        abs(a - b) <= tol for a, b in zip(ts["lines"], rs["lines"])):
                    ok += 1
                else:
                    rep.errors.append("stave lines off: page %s stave %d %s read as %s"
                                      % (page, i + 1, ts["lines"], rs.get("lines")))
        rep.lines.append("page %s staves: %d found of %d, %d with lines in place"
                         % (page, len(r_staves), len(t_staves), ok))
        if len(r_staves) != len(t_staves):
            rep.errors.append("stave count: page %s has %d staves, read %d" % (page, len(t_staves), len(r_staves)))
    t_bars = _barline_counts(truth)
    r_bars = _barline_counts(rec)
    counts = []
    for key in sorted(set(t_bars) | set(r_bars)):
        mark = "" if t_bars.get(key, 0) == r_bars.get(key, 0) else " (differs)"
        counts.append("%s %d/%d%s" % (key, r_bars.get(key, 0), t_bars.get(key, 0), mark))
    if counts:
        rep.lines.append("page %s barlines per stave, read/truth: %s" % (page, ", ".join(counts)))


def _barline_counts(page):
    """Barline tokens per stave of the page; tokens without a stave number
    count per staff."""
    return dict(Counter("stave %s" % t["stave"] if t.get("stave") else "staff %s" % t.get("staff", 0)
                        for t in page.get("tokens", []) if t["kind"] == "barline"))


def main_files(truth_path, recognized_path, out):
    rep = score(load_pages(truth_path), load_pages(recognized_path))
    for line in rep.lines:
        print(line, file=out)
    if rep.errors:
        print("errors:", file=out)
        for line in rep.errors:
            print("  " + line, file=out)
    return 0
