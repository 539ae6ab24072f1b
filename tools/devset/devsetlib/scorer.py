"""Compares recognized tokens with the truth of the same pages.

Standard library only, so that the program's test run can use it without the
engravers or image packages. Both sides are page dicts as the generator writes
them (a single page, or a list of pages); the recognized side needs only
"page" and "tokens", and may add "staves" and "barlines" to be checked, and
"located": what the page locator found (kind, stave, box, value), matched
to the truth's boxes of its kind.
"""
from collections import Counter
from fractions import Fraction
import json
import re

CATEGORIES = {
    "clef": {"clef"}, "key": {"key"}, "time": {"time"}, "barline": {"barline"},
    "rest": {"rest", "mrest", "multirest"}, "dynamics": {"dynamics"},
    "text": {"title", "tempo", "lyric", "harm", "composer", "part", "words"},
    "spanner": {"slur", "tie", "hairpin", "pedal", "ottava", "trill", "ending", "tuplet", "beam"},
}
# Kinds whose recall is given one by one: spanners and dynamics, and the
# signs a reader misses most.
KIND_RECALL = ("slur", "tie", "hairpin", "pedal", "ottava", "trill", "ending", "tuplet", "beam", "dynamics",
               "mrpt", "segno", "coda", "arpeggio", "articulation", "accidental")
# Kinds whose recall and precision are also given per value: each dynamic
# mark by its letters, pedal marks down and up, trills, measure repeats.
VALUE_KINDS = ("dynamics", "pedal", "trill", "mrpt")
# The tuplet numbers whose recall is given one by one.
TUPLET_NUMBERS = ("3", "5", "6")
# Tuplets over a beamed group (the number alone, or a bracket along the
# beam) and the others (a bracket with hooks, or a number alone where the
# engraver hides the bracket), whose recall is given apart.
TUPLET_GROUPS = ("beamed", "unbeamed")
# The truth's kinds of text, whose recall is given one by one against the
# words a recognizer read, wherever it placed them on the page; the
# recognized kinds those words come from.
TEXT_KINDS = ("title", "tempo", "lyric", "harm", "composer", "part", "words")
# Kinds whose recall does not ask for their onset.
ONSET_FREE_KINDS = ("articulation",)
# Kinds read at their start note: a recognized one counts at the truth note
# of its measure and staff whose onset is nearest its own (the earlier of
# two as near), since a recognizer places them by their ink, between notes.
# Dynamics and pedal marks too: the page result puts them at their x.
START_NOTE_KINDS = ("tie", "slur", "hairpin", "tuplet", "ottava", "dynamics", "pedal")
READ_TEXT_KINDS = ("text", "tempo", "title", "lyric", "harm")
# Kinds a recognizer writes for what the truth has no kind of its own for:
# crescendo and diminuendo word lines, accelerando and ritardando lines,
# jump instructions; they are counted as read.
READ_ONLY_KINDS = ("cresc", "tempochange", "jump")
# Punctuation around a word that does not make it another word.
WORD_EDGES = ".,;:!?'\"()[]-_\u2013\u2014"
LINE_TOLERANCE = 1.5   # pixels, or the line thickness when that is larger
# A located box matches a truth box of its kind when their overlap covers
# this share of the smaller of the two.
LOCATED_OVERLAP = 1 / 3


def load_pages(path):
    with open(path) as f:
        data = json.load(f)
    pages = data if isinstance(data, list) else [data]
    return {p.get("page", 1): p for p in pages}


def _onset(t):
    return str(Fraction(t.get("onset", "0")))


def note_key(page, t):
    return (page, t.get("measure", 0), _onset(t), t.get("pitch", ""), str(Fraction(t.get("duration", "0"))))


def note_key_without_onset(page, t):
    return (page, t.get("measure", 0), t.get("pitch", ""), str(Fraction(t.get("duration", "0"))))


def aligned_tokens(truth, rec):
    """The recognized tokens with their measures moved so that the first
    measure read is the truth's first measure of the page: a recognizer
    numbers each page from 1, the truth goes on through the score. A title
    stands before every measure (measure 0) and places nothing."""
    def first(tokens):
        return min((t["measure"] for t in tokens if t.get("measure", 0) > 0), default=None)

    first_truth, first_read = first(truth), first(rec)
    if first_truth is None or first_read is None or first_truth == first_read:
        return rec
    shift = first_truth - first_read
    return [dict(t, measure=t["measure"] + shift) if t.get("measure", 0) > 0 else t for t in rec]


def beamed_notes(tokens):
    """The indexes of the notes under a beam: in a beam's measure and staff,
    not grace notes, with a head reaching into the beam's horizontal span."""
    spans = {}
    for t in tokens:
        if t["kind"] == "beam":
            for box in t.get("boxes", []):
                spans.setdefault((t.get("measure"), t.get("staff")), []).append((box[0], box[2]))
    found = set()
    for i, t in enumerate(tokens):
        if t["kind"] != "note" or t.get("grace") or not t.get("boxes"):
            continue
        x0, x1 = t["boxes"][0][0], t["boxes"][0][2]
        if any(x1 >= a and x0 <= b for a, b in spans.get((t.get("measure"), t.get("staff")), [])):
            found.add(i)
    return found


def beamed_notes_without_onset(page, truth, rec, beamed, key_of=note_key_without_onset):
    """The notes under a beam without their onsets (with them when key_of is
    note_key), as the truth has them and as read: read notes carry no boxes,
    so those read in a measure and staff that holds a beam count, less those
    matching a note of that measure and staff under no beam."""
    cells = set((t.get("measure"), t.get("staff")) for t in truth if t["kind"] == "beam")
    t_beamed = Counter(key_of(page, t) for i, t in enumerate(truth) if i in beamed)
    unbeamed = Counter(key_of(page, t) + (t.get("staff"),) for i, t in enumerate(truth)
                       if t["kind"] == "note" and not t.get("grace") and i not in beamed
                       and (t.get("measure"), t.get("staff")) in cells)
    r_beamed = Counter()
    for t in rec:
        if t["kind"] != "note" or t.get("grace") or (t.get("measure"), t.get("staff")) not in cells:
            continue
        key = key_of(page, t)
        if unbeamed[key + (t.get("staff"),)] > 0:
            unbeamed[key + (t.get("staff"),)] -= 1
        else:
            r_beamed[key] += 1
    return t_beamed, r_beamed


def prf(truth, read):
    """Precision, recall and F1 of two counters, and the matched count."""
    matched = sum((truth & read).values())
    precision = matched / sum(read.values()) if read else (1.0 if not truth else 0.0)
    recall = matched / sum(truth.values()) if truth else 1.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    return precision, recall, f1, matched


def symbol_text(t):
    """One symbol as the sequence compared for the symbol error rate."""
    parts = ["m%s" % t.get("measure", 0), "s%s" % t.get("staff", 0), _onset(t), t["kind"]]
    if t["kind"] == "note":
        parts += [t.get("pitch", ""), str(Fraction(t.get("duration", "0")))]
    else:
        parts.append(str(t.get("value", "")))
    return " ".join(parts)


def kind_key(t, note_onsets=None):
    """What a recognized symbol must share with a truth symbol for the recall
    per kind: the symbol text, but an articulation counts as read on any
    chord of its measure and staff, since its onset is its chord's, and a
    tie, slur, hairpin, tuplet, ottava line or dynamic mark at the truth note nearest its onset (note_onsets:
    the sorted onsets of the truth's notes by measure and staff)."""
    if t["kind"] in ONSET_FREE_KINDS:
        return "m%s s%s %s %s" % (t.get("measure", 0), t.get("staff", 0), t["kind"], t.get("value", ""))
    if t["kind"] in START_NOTE_KINDS and note_onsets is not None:
        onsets = note_onsets.get((t.get("measure", 0), t.get("staff", 0)))
        if onsets:
            onset = Fraction(t.get("onset", "0"))
            nearest = min(onsets, key=lambda o: (abs(o - onset), o))
            return "m%s s%s %s %s @%s" % (t.get("measure", 0), t.get("staff", 0), t["kind"], t.get("value", ""),
                                          nearest)
    return symbol_text(t)


def value_key(t):
    """A symbol's kind with its value, such as "dynamics mf" or "pedal up"."""
    value = str(t.get("value", ""))
    return "%s %s" % (t["kind"], value) if value else t["kind"]


def starts_beamed(truth, beamed, tuplet, note_onsets):
    """Whether the truth note a tuplet starts at (nearest its onset in its
    measure and staff) stands under a beam (beamed: the indexes of such
    notes)."""
    where = (tuplet.get("measure", 0), tuplet.get("staff", 0))
    onsets = note_onsets.get(where)
    if not onsets:
        return False
    onset = Fraction(tuplet.get("onset", "0"))
    nearest = min(onsets, key=lambda o: (abs(o - onset), o))
    return any(i in beamed for i, t in enumerate(truth)
               if t["kind"] == "note" and (t.get("measure", 0), t.get("staff", 0)) == where
               and Fraction(t.get("onset", "0")) == nearest)


def start_note_onsets(tokens):
    """The sorted onsets of the notes (grace notes aside) by measure and
    staff."""
    onsets = {}
    for t in tokens:
        if t["kind"] == "note" and not t.get("grace"):
            onsets.setdefault((t.get("measure", 0), t.get("staff", 0)), set()).add(Fraction(t.get("onset", "0")))
    return {key: sorted(values) for key, values in onsets.items()}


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
    true_plain, rec_plain = Counter(), Counter()
    beamed_total = beamed_found = plain_total = plain_found = 0
    beamed_truth, beamed_read = Counter(), Counter()
    unbeamed_truth, unbeamed_read = Counter(), Counter()
    # The same split with onsets.
    onset_beamed_truth, onset_beamed_read = Counter(), Counter()
    onset_unbeamed_truth, onset_unbeamed_read = Counter(), Counter()
    kind_total, kind_found = Counter(), Counter()
    barline_total, barline_found = Counter(), Counter()
    tuplet_total, tuplet_found = Counter(), Counter()
    value_total, value_found, value_read = Counter(), Counter(), Counter()
    group_total, group_found = Counter(), Counter()
    for page in sorted(truth_pages):
        truth = unpitched_places(truth_pages[page]["tokens"])
        rec = aligned_tokens(truth, recognized_pages.get(page, {}).get("tokens", []))
        t_notes = Counter(note_key(page, t) for t in truth if t["kind"] == "note")
        r_notes = Counter(note_key(page, t) for t in rec if t["kind"] == "note")
        true_notes += t_notes
        rec_notes += r_notes
        page_plain = Counter(note_key_without_onset(page, t) for t in rec if t["kind"] == "note")
        true_plain += Counter(note_key_without_onset(page, t) for t in truth if t["kind"] == "note")
        rec_plain += page_plain
        # Grace notes, each found when a note of its measure, pitch and
        # duration 0 was read (its onset aside).
        for t in truth:
            if t["kind"] == "note" and t.get("grace"):
                key = note_key_without_onset(page, t)
                kind_total["grace"] += 1
                if page_plain[key] > 0:
                    page_plain[key] -= 1
                    kind_found["grace"] += 1
        # Whole notes, each found when a note of its measure, pitch and
        # duration was read (its onset aside).
        whole_read = Counter(note_key_without_onset(page, t) for t in rec if t["kind"] == "note")
        for t in truth:
            if t["kind"] == "note" and not t.get("grace") and t.get("value", "").rstrip(".") == "1":
                key = note_key_without_onset(page, t)
                kind_total["whole"] += 1
                if whole_read[key] > 0:
                    whole_read[key] -= 1
                    kind_found["whole"] += 1
        # Beamed and other notes, each found against what was read.
        left = Counter(r_notes)
        beamed = beamed_notes(truth)
        t_beamed, r_beamed = beamed_notes_without_onset(page, truth, rec, beamed)
        beamed_truth += t_beamed
        beamed_read += r_beamed
        # The notes under no beam are the rest of each side's notes other
        # than grace notes, so that the two figures split the same notes.
        unbeamed_truth += Counter(note_key_without_onset(page, t) for t in truth
                                  if t["kind"] == "note" and not t.get("grace")) - t_beamed
        unbeamed_read += Counter(note_key_without_onset(page, t) for t in rec
                                 if t["kind"] == "note" and not t.get("grace")) - r_beamed
        t_beamed, r_beamed = beamed_notes_without_onset(page, truth, rec, beamed, note_key)
        onset_beamed_truth += t_beamed
        onset_beamed_read += r_beamed
        onset_unbeamed_truth += Counter(note_key(page, t) for t in truth
                                        if t["kind"] == "note" and not t.get("grace")) - t_beamed
        onset_unbeamed_read += Counter(note_key(page, t) for t in rec
                                       if t["kind"] == "note" and not t.get("grace")) - r_beamed
        for i, t in enumerate(truth):
            if t["kind"] != "note":
                continue
            key = note_key(page, t)
            hit = left[key] > 0
            if hit:
                left[key] -= 1
            if i in beamed:
                beamed_total += 1
                beamed_found += hit
            else:
                plain_total += 1
                plain_found += hit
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
        note_onsets = start_note_onsets(truth)
        # A category counts its symbols as the recall per kind does, so that
        # the two never disagree on one symbol.
        rec_texts = Counter(kind_key(t, note_onsets) for t in rec)
        kind_texts = rec_texts.copy()
        unpitched = percussion_keys(truth)
        value_read.update(value_key(t) for t in rec if t["kind"] in VALUE_KINDS)
        for t in truth:
            for cat, kinds in CATEGORIES.items():
                if t["kind"] in kinds and id(t) not in unpitched and cat != "text":
                    cat_total[cat] += 1
                    text = kind_key(t, note_onsets)
                    if rec_texts[text] > 0:
                        rec_texts[text] -= 1
                        cat_found[cat] += 1
            if t["kind"] in KIND_RECALL:
                kind_total[t["kind"]] += 1
                text = kind_key(t, note_onsets)
                read = kind_texts[text] > 0
                if read:
                    kind_texts[text] -= 1
                    kind_found[t["kind"]] += 1
                if t["kind"] in VALUE_KINDS:
                    value_total[value_key(t)] += 1
                    value_found[value_key(t)] += int(read)
                if t["kind"] == "tuplet":
                    tuplet_total[t.get("value")] += 1
                    tuplet_found[t.get("value")] += int(read)
                    group = "beamed" if starts_beamed(truth, beamed, t, note_onsets) else "unbeamed"
                    group_total[group] += 1
                    group_found[group] += int(read)
            # Barlines other than plain ones, read at their measure as the
            # right kind.
            if t["kind"] == "barline" and t.get("value") != "single":
                barline_total[t.get("value")] += 1
                text = symbol_text(t)
                if kind_texts[text] > 0:
                    kind_texts[text] -= 1
                    barline_found[t.get("value")] += 1
    text_total, text_found, words_read, words_used, read_only = Counter(), Counter(), 0, 0, Counter()
    for page in sorted(truth_pages):
        rec = recognized_pages.get(page, {}).get("tokens", [])
        found, read, used = _text_recall(truth_pages[page]["tokens"], rec)
        for kind, (total, hits) in found.items():
            text_total[kind] += total
            text_found[kind] += hits
        words_read += read
        words_used += used
        read_only += Counter(t["kind"] for t in rec if t["kind"] in READ_ONLY_KINDS)
    # A recognizer reads words where they stand, not their kind or their
    # note: the text category counts the truth's texts whose words were read.
    cat_total["text"], cat_found["text"] = sum(text_total.values()), sum(text_found.values())
    precision, recall, f1, matched = prf(true_notes, rec_notes)
    plain_p, plain_r, plain_f1, plain_matched = prf(true_plain, rec_plain)
    ser = ser_edits / ser_total if ser_total else 0.0
    rep.values.update(precision=precision, recall=recall, f1=f1, ser=ser, precision_no_onset=plain_p,
                      recall_no_onset=plain_r, f1_no_onset=plain_f1)
    rep.lines.append("notes: precision %.3f recall %.3f F1 %.3f (truth %d, recognized %d, matched %d)"
                     % (precision, recall, f1, sum(true_notes.values()), sum(rec_notes.values()), matched))
    rep.lines.append("symbols: SER %.4f (%d edits over %d symbols: %d deleted, %d inserted, %d substituted)"
                     % (ser, ser_edits, ser_total, edits["delete"], edits["insert"], edits["substitute"]))
    rep.lines.append("notes without onsets: precision %.3f recall %.3f F1 %.3f (matched %d)"
                     % (plain_p, plain_r, plain_f1, plain_matched))
    if beamed_total:
        rep.values["recall_beamed"] = beamed_found / beamed_total
    if beamed_truth:
        rep.values["f1_beamed_no_onset"] = prf(beamed_truth, beamed_read)[2]
    if unbeamed_truth:
        rep.values["f1_unbeamed_no_onset"] = prf(unbeamed_truth, unbeamed_read)[2]
    if onset_beamed_truth:
        rep.values["f1_beamed"] = prf(onset_beamed_truth, onset_beamed_read)[2]
    if onset_unbeamed_truth:
        rep.values["f1_unbeamed"] = prf(onset_unbeamed_truth, onset_unbeamed_read)[2]
    if plain_total:
        rep.values["recall_unbeamed"] = plain_found / plain_total
    rep.lines.append("notes under a beam: recall %s (%d of %d); other notes: recall %s (%d of %d)"
                     % (_ratio(beamed_found, beamed_total), beamed_found, beamed_total,
                        _ratio(plain_found, plain_total), plain_found, plain_total))
    parts = []
    for cat in CATEGORIES:
        if cat_total[cat]:
            value = cat_found[cat] / cat_total[cat]
            rep.values["recall_" + cat] = value
            parts.append("%s %.3f" % (cat, value))
        else:
            parts.append("%s -" % cat)
    rep.lines.append("recall: " + ", ".join(parts))
    kinds = []
    for kind in KIND_RECALL + ("grace", "whole"):
        if kind_total[kind]:
            rep.values["recall_kind_" + kind] = kind_found[kind] / kind_total[kind]
            kinds.append("%s %.3f" % (kind, kind_found[kind] / kind_total[kind]))
    if kinds:
        rep.lines.append("recall by kind: " + ", ".join(kinds))
    if value_total or value_read:
        # Counts rather than shares: a value is often seen a few times only.
        rep.values["value_counts"] = {key: (value_total[key], value_found[key], value_read[key])
                                      for key in sorted(set(value_total) | set(value_read))}
        rep.lines.append("by value, found of truth (read): " + ", ".join(
            "%s %d of %d (%d)" % (key, *counts) for key, counts in rep.values["value_counts"].items()))
    for number in TUPLET_NUMBERS:
        if tuplet_total[number]:
            rep.values["recall_tuplet_" + number] = tuplet_found[number] / tuplet_total[number]
    for group in TUPLET_GROUPS:
        if group_total[group]:
            rep.values["recall_tuplet_" + group] = group_found[group] / group_total[group]
    if tuplet_total:
        rep.lines.append("tuplets by number: " + ", ".join("%s %d of %d" % (number, tuplet_found[number], total)
                                                          for number, total in sorted(tuplet_total.items())))
    if barline_total:
        rep.values["recall_barline_kinds"] = sum(barline_found.values()) / sum(barline_total.values())
        rep.lines.append("barline kinds: " + ", ".join("%s %d of %d" % (value, barline_found[value], total)
                                                      for value, total in sorted(barline_total.items())))
    texts = []
    for kind in TEXT_KINDS:
        if text_total[kind]:
            rep.values["recall_text_" + kind] = text_found[kind] / text_total[kind]
            texts.append("%s %.3f (%d of %d)" % (kind, text_found[kind] / text_total[kind], text_found[kind],
                                                 text_total[kind]))
    if words_read:
        rep.values["precision_text_words"] = words_used / words_read
    if texts or words_read:
        rep.lines.append("text recall by kind: %s; words read %d, %d of them on a truth text"
                         % (", ".join(texts) or "-", words_read, words_used))
    if read_only:
        rep.values.update(("read_" + kind, read_only[kind]) for kind in READ_ONLY_KINDS)
        rep.lines.append("read without a truth kind: "
                         + ", ".join("%s %d" % (kind, read_only[kind]) for kind in READ_ONLY_KINDS))
    signatures = [first_signatures_right(truth_pages[page]["tokens"],
                                         aligned_tokens(truth_pages[page]["tokens"],
                                                        recognized_pages.get(page, {}).get("tokens", [])))
                  for page in sorted(truth_pages)]
    signatures = [right for right in signatures if right is not None]
    if signatures:
        rep.values["first_signatures"] = sum(signatures) / len(signatures)
        rep.lines.append("first system's clef, key and time right on %d of %d pages" % (sum(signatures), len(signatures)))
    for key in ("staves_truth", "staves_found", "staves_in_place", "barlines_truth", "barlines_right",
                "staves_left_checked", "staves_left_right"):
        rep.values[key] = 0
    located = Counter(), Counter(), Counter(), Counter()
    for page in sorted(truth_pages):
        _stave_checks(rep, page, truth_pages[page], recognized_pages.get(page, {}))
        if "located" in recognized_pages.get(page, {}):
            _located_checks(rep, page, truth_pages[page], recognized_pages[page]["located"], located)
    _located_summary(rep, located)
    return rep


SIGNATURE_KINDS = ("clef", "key", "time")


def first_signatures_right(truth, rec):
    """Whether the page's first system opens with the truth's clefs, keys
    and time signatures, and nothing else of theirs, on every staff (rec
    aligned to the truth's measures); None for a page without one. No key
    and a key of 0 are one; keys on a percussion staff are left out."""
    measures = [t["measure"] for t in truth if t.get("measure", 0) >= 1]
    if not measures:
        return None
    first = min(measures)

    def signs(tokens):
        unpitched = percussion_keys(tokens)
        return Counter((t["kind"], t.get("staff", 0), t.get("value", "")) for t in tokens
                       if t["kind"] in SIGNATURE_KINDS and t.get("measure") == first and _onset(t) == "0"
                       and id(t) not in unpitched and not (t["kind"] == "key" and t.get("value") == "0"))
    wanted = signs(truth)
    if not wanted:
        return None
    return signs(rec) == wanted


def _words(text):
    return [w.strip(WORD_EDGES) for w in str(text).split() if w.strip(WORD_EDGES)]


def _text_recall(truth, rec):
    """Per truth kind of text: (truth tokens, tokens all of whose words were
    read on the page), and the count of words read and of those a truth
    text used. Each word read serves one truth word; titles and tempo words
    are served first, then chord symbols and lyrics."""
    pool = Counter(w for t in rec if t["kind"] in READ_TEXT_KINDS for w in _words(t.get("value", "")))
    read = sum(pool.values())
    left = Counter(pool)
    found = {}
    for kind in TEXT_KINDS:
        total = hits = 0
        for t in truth:
            if t["kind"] != kind:
                continue
            total += 1
            need = Counter(_words(t.get("value", "")))
            if need and all(left[w] >= n for w, n in need.items()):
                left -= need
                hits += 1
        if total:
            found[kind] = (total, hits)
    return found, read, read - sum(left.values())


def _ratio(found, total):
    return "%.3f" % (found / total) if total else "-"


# The truth boxes each located kind is matched against, with the value a
# located entry of that kind is compared on.
LOCATED_BOXES = {"head": "boxes", "stem": "stem", "flag": "flag", "dot": "dots"}
# Located kinds matched against the boxes of the truth's symbols of a kind.
LOCATED_SYMBOLS = {"barline": "barline", "clef": "clef", "key": "key", "time": "time", "accidental": "accidental",
                   "beam": "beam", "rest": "rest", "dynamics": "dynamics", "pedal": "pedal", "trill": "trill"}
# Located kinds also counted per value: dynamics by their letters, pedal
# marks down and up, trills.
LOCATED_VALUE_KINDS = ("dynamics", "pedal", "trill")
# The recognizer's rest codes of the truth's rest values.
REST_CODES = {"1": "2", "2": "3", "4": "4", "8": "5", "16": "6", "32": "7"}
# The recognizer's accidental codes of the truth's accidentals.
ACCIDENTAL_CODES = {"natural": "8", "flat": "32", "double-flat": "48", "sharp": "128", "double-sharp": "192"}
# The recognizer's clef codes of the truth's clefs (a located clef found
# inside a measure adds 128).
CLEF_CODES = {"G2": "1", "F4": "2", "C2": "3", "C3": "4", "C4": "5", "perc": "10"}
# A truth clef whose box starts within this many line spacings of its
# stave's left end opens the stave; its recall (read as the right clef) is
# given apart.
CLEF_START_SPACINGS = 3


def _located_value(kind, t):
    """What a located entry of the kind says of its note: a head the letter
    and octave of the staff position it is drawn at (under an ottava line
    below its sounding pitch) and its fill (filled below a half note), a
    flag its count."""
    value = t.get("value", "").rstrip(".")
    if kind == "head":
        filled = value not in ("1", "2", "breve")
        pitch = t.get("pitch", "")
        written = pitch[:1] + str(int(pitch[-1]) - t.get("ottava", 0)) if pitch else ""
        return "%s%s" % (written, " filled" if filled else " open")
    if kind == "flag":
        counts = {"8": 1, "16": 2, "32": 3, "64": 4}
        return str(counts.get(value, 0))
    if kind == "clef":
        return CLEF_CODES.get(t.get("value"))
    if kind == "accidental":
        return ACCIDENTAL_CODES.get(t.get("value"))
    if kind == "rest":
        return REST_CODES.get(value)
    if kind in ("dynamics", "pedal"):
        # The letters of a dynamic mark, "down" or "up" of a pedal mark.
        return t.get("value") or None
    if kind == "key":
        # Sharps above 0, flats below, as the located keys are valued.
        return str(int(t.get("value", "0")))
    if kind == "time":
        # The recognizer's time code: numerator x 256 + denominator, 4
        # common time, 2 cut time.
        value = t.get("value", "")
        if value in ("C", "C|"):
            return "4" if value == "C" else "2"
        if "/" in value:
            upper, lower = value.split("/", 1)
            if upper.isdigit() and lower.isdigit():
                return str(int(upper) * 256 + int(lower))
        return None
    return None


def _at_stave_start(truth, box):
    """Whether a box starts near the left end of the stave its middle row
    lies in."""
    middle = (box[1] + box[3]) / 2
    for stave in truth.get("staves", []):
        lines = stave.get("lines", [])
        spacing = stave.get("spacing", 0)
        if lines and lines[0] - 2 * spacing <= middle <= lines[-1] + 2 * spacing:
            return box[0] - stave.get("left", 0) < CLEF_START_SPACINGS * spacing
    return False


def _stave_of(truth, box):
    """The truth's stave whose lines the box's middle row lies near."""
    middle = (box[1] + box[3]) / 2
    for stave in truth.get("staves", []):
        lines = stave.get("lines", [])
        spacing = stave.get("spacing", 0)
        if lines and lines[0] - 2 * spacing <= middle <= lines[-1] + 2 * spacing:
            return stave
    return None


def _at_line_end(truth, stave, box):
    """Whether a box stands at its stave's end: within two spacings of it,
    or right of the stave's last barline with no note after it (a courtesy
    time signature may follow the courtesy key)."""
    if box[2] > stave.get("right", 0) - 2 * stave.get("spacing", 0):
        return True
    index = truth["staves"].index(stave) + 1
    last = max((x for entry in truth.get("barlines", []) if entry.get("stave") == index for x in entry["x"]),
               default=None)
    if last is None or box[0] < last:
        return False
    lines = stave.get("lines", [])
    spacing = stave.get("spacing", 0)
    return not any(t["kind"] == "note" and t.get("boxes") and t["boxes"][0][0] > box[2]
                   and lines[0] - 4 * spacing <= t["boxes"][0][1] <= lines[-1] + 4 * spacing
                   for t in truth.get("tokens", []))


def on_percussion(tokens, kind):
    """The ids of the tokens of a kind standing on a staff whose clef in
    force is the percussion clef."""
    clefs = sorted((t["measure"], t["staff"], t["value"]) for t in tokens if t["kind"] == "clef")
    found = set()
    for t in tokens:
        if t["kind"] != kind:
            continue
        in_force = [value for measure, staff, value in clefs if staff == t["staff"] and measure <= t["measure"]]
        if in_force and in_force[-1] == "perc":
            found.add(id(t))
    return found


def percussion_keys(tokens):
    """The ids of the key tokens on a percussion staff: such a key has no
    staff positions to be read at."""
    return on_percussion(tokens, "key")


def unpitched_places(tokens):
    """The tokens with each note on a percussion staff named by its place
    alone: an unpitched note has no accidental, though the truth spells its
    place under the staff's key."""
    unpitched = on_percussion(tokens, "note")
    if not unpitched:
        return tokens
    return [dict(t, pitch=re.sub(r"^([A-G])[#bx]*", r"\1", t.get("pitch", ""))) if id(t) in unpitched else t
            for t in tokens]


def _key_targets(truth):
    """The truth's key boxes with the values a located key must read. Keys
    on a stave whose clef in force is the percussion clef have no staff
    positions to be read at and are left out. A key drawn at the end of a
    line (after its last barline) announces the next line's key, while the
    truth gives it the key of the measure it closes: it is compared with the
    staff's next key (any value when the page has none)."""
    tokens = truth.get("tokens", [])
    unpitched = percussion_keys(tokens)
    keys = sorted((t for t in tokens if t["kind"] == "key" and t.get("boxes")),
                  key=lambda t: (t["staff"], t["measure"]))
    targets = []
    for t in keys:
        if id(t) in unpitched:
            continue
        box = t["boxes"][0]
        value = _located_value("key", t)
        stave = _stave_of(truth, box)
        if stave is not None and _at_line_end(truth, stave, box):
            later = [k for k in keys if k["staff"] == t["staff"] and k["measure"] > t["measure"]]
            value = _located_value("key", later[0]) if later else None
        targets.append((box, value))
    return targets


def _overlap(a, b):
    """The overlap of two boxes over the smaller one's area."""
    w = min(a[2], b[2]) - max(a[0], b[0])
    h = min(a[3], b[3]) - max(a[1], b[1])
    if w <= 0 or h <= 0:
        return 0.0
    smaller = min((a[2] - a[0]) * (a[3] - a[1]), (b[2] - b[0]) * (b[3] - b[1]))
    return w * h / smaller if smaller > 0 else 0.0


def _located_checks(rep, page, truth, located, counts):
    """Each located entry matched to the truth box of its kind it overlaps
    most; per kind the truth boxes, the entries, the matches and the
    matches whose value agrees."""
    total, found, matched, right = counts
    targets = {kind: [] for kind in list(LOCATED_BOXES) + list(LOCATED_SYMBOLS)}
    # A clef change at a measure that opens a system is drawn after the
    # signatures, and the truth gives the new clef to the system's start
    # too, where the old one is drawn: the start clef's kind is not known.
    changes = Counter((t["measure"], t["staff"]) for t in truth.get("tokens", [])
                      if t["kind"] == "clef" and t.get("onset") == "0")
    keys = _key_targets(truth)
    # The targets (kind, index) that count in no figure.
    aside = set()
    for t in truth.get("tokens", []):
        for kind, symbol in LOCATED_SYMBOLS.items():
            if kind == "key":
                continue
            # A whole-measure rest is drawn as a whole rest.
            if t["kind"] == symbol or (kind == "rest" and t["kind"] == "mrest"):
                value = _located_value(kind, t)
                if kind == "clef" and changes[(t["measure"], t["staff"])] > 1 and t.get("boxes") \
                        and _at_stave_start(truth, t["boxes"][0]):
                    value = None
                for box in t.get("boxes", [])[:1]:
                    # A repeat end followed by a repeat start is one sign, in
                    # the truth of both measures: it is found once.
                    if kind == "barline" and any(box == other for other, _ in targets[kind]):
                        continue
                    targets[kind].append((box, value))
        if t["kind"] != "note":
            continue
        for kind, field in LOCATED_BOXES.items():
            boxes = t.get(field, [])
            # A note's own boxes: its head is the first.
            boxes = boxes[:1] if field == "boxes" else boxes
            for box in boxes:
                # A grace note's head is the grace-note pass's to find, not
                # the head search's: a head located on it counts neither way.
                if kind == "head" and t.get("grace"):
                    aside.add((kind, len(targets[kind])))
                targets[kind].append((box, _located_value(kind, t)))
    targets["key"] = keys
    for kind, boxes in targets.items():
        total[kind] += sum(1 for i in range(len(boxes)) if (kind, i) not in aside)
    # Per value; a trill has none, and its kind's own counts serve.
    for kind in LOCATED_VALUE_KINDS:
        total.update(_located_value_key(kind, value) for _, value in targets[kind] if kind != "trill")
    starts = {i for i, (box, _) in enumerate(targets["clef"]) if _at_stave_start(truth, box)}
    total["clef start"] += len(starts)
    used = set()
    for entry in located:
        kind = entry.get("kind")
        if kind not in targets:
            continue
        best, best_overlap = None, LOCATED_OVERLAP
        for i, (box, value) in enumerate(targets[kind]):
            if (kind, i) in used:
                continue
            overlap = _overlap(entry["box"], box)
            if overlap >= best_overlap:
                best, best_overlap = i, overlap
        if (kind, best) in aside:
            used.add((kind, best))
            continue
        found[kind] += 1
        if kind in LOCATED_VALUE_KINDS and kind != "trill":
            found[_located_value_key(kind, entry.get("value"))] += 1
        if best is None:
            rep.errors.append("extra located %s: page %s box %s" % (kind, page, entry["box"]))
            continue
        used.add((kind, best))
        matched[kind] += 1
        expected = targets[kind][best][1]
        value = entry.get("value")
        if kind == "head" and expected is not None and str(value).split(" ")[-1] == expected.split(" ")[-1]:
            matched["head fill"] += 1
        if kind == "clef" and isinstance(value, int):
            value = value & 0x7F
        if "value" in entry and expected is not None and str(value) != expected:
            rep.errors.append("wrong located %s: page %s box %s read as %s, truth %s"
                              % (kind, page, entry["box"], entry["value"], expected))
        else:
            right[kind] += 1
            if kind in LOCATED_VALUE_KINDS and kind != "trill":
                right[_located_value_key(kind, expected)] += 1
            # A clef opening its stave counts when read as the right clef.
            if kind == "clef" and best in starts:
                matched["clef start"] += 1
            if kind in ("key", "time", "head"):
                matched[kind + " right"] += 1


def _located_value_key(kind, value):
    """A located mark's kind with its value ("dynamics mf", "pedal up";
    trills have none)."""
    return "%s %s" % (kind, value) if kind != "trill" and value not in (None, "") else kind


def _located_summary(rep, counts):
    total, found, matched, right = counts
    keys = sorted(key for key in set(total) | set(found) if key.split(" ")[0] in LOCATED_VALUE_KINDS
                  and (" " in key or key == "trill"))
    if keys:
        # Per value: the truth's marks, those found with the right value,
        # and the entries read with that value.
        rep.values["located_value_counts"] = {key: (total[key], right[key], found[key]) for key in keys}
    parts = []
    for kind in list(LOCATED_BOXES) + list(LOCATED_SYMBOLS):
        if not total[kind] and not found[kind]:
            continue
        recall = matched[kind] / total[kind] if total[kind] else 1.0
        precision = matched[kind] / found[kind] if found[kind] else (1.0 if not total[kind] else 0.0)
        rep.values["located_recall_" + kind] = recall
        rep.values["located_precision_" + kind] = precision
        if kind == "head":
            # Of the heads found, the share whose fill is right.
            rep.values["located_recall_head_fill"] = matched["head fill"] / matched[kind] if matched[kind] else 1.0
        if kind in ("key", "time", "head"):
            # Keys, times and heads found at their place and read right.
            rep.values["located_recall_%s_right" % kind] = (matched[kind + " right"] / total[kind]
                                                            if total[kind] else 1.0)
        if kind == "clef":
            rep.values["located_recall_clef_start"] = (matched["clef start"] / total["clef start"]
                                                       if total["clef start"] else 1.0)
        parts.append("%s recall %.3f precision %.3f (%d of %d, %d with the right value)"
                     % (kind, recall, precision, matched[kind], total[kind], right[kind]))
    if parts and any(found.values()):
        rep.lines.append("located: " + "; ".join(parts))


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
        used = set()
        for i, ts in enumerate(t_staves):
            # The read stave whose top line is nearest, within half a space:
            # a stave missed above does not move the others' comparison.
            near = [(abs(rs["lines"][0] - ts["lines"][0]), k) for k, rs in enumerate(r_staves)
                    if k not in used and rs.get("lines")
                    and abs(rs["lines"][0] - ts["lines"][0]) < ts.get("spacing", 0) / 2]
            if not near:
                rep.errors.append("stave missed: page %s stave %d at %s" % (page, i + 1, ts["lines"]))
                continue
            k = min(near)[1]
            used.add(k)
            rs = r_staves[k]
            tol = max(LINE_TOLERANCE, ts.get("thickness", 0))
            if len(rs.get("lines", [])) == len(ts["lines"]) and all(
                    abs(a - b) <= tol for a, b in zip(ts["lines"], rs["lines"])):
                ok += 1
                # Its left end where its lines start, within a staff space.
                if "left" in rs and "left" in ts:
                    rep.values["staves_left_checked"] += 1
                    if abs(rs["left"] - ts["left"]) <= ts.get("spacing", 0):
                        rep.values["staves_left_right"] += 1
                    else:
                        rep.errors.append("stave left end: page %s stave %d at %s read at %s"
                                          % (page, i + 1, ts["left"], rs["left"]))
            else:
                rep.errors.append("stave lines off: page %s stave %d %s read as %s"
                                  % (page, i + 1, ts["lines"], rs.get("lines")))
        rep.lines.append("page %s staves: %d found of %d, %d with lines in place"
                         % (page, len(r_staves), len(t_staves), ok))
        rep.values["staves_truth"] += len(t_staves)
        rep.values["staves_found"] += len(r_staves)
        rep.values["staves_in_place"] += ok
        if len(r_staves) != len(t_staves):
            rep.errors.append("stave count: page %s has %d staves, read %d" % (page, len(t_staves), len(r_staves)))
    t_bars = _barline_counts(truth)
    r_bars = _barline_counts(rec)
    counts = []
    for key in sorted(set(t_bars) | set(r_bars)):
        mark = "" if t_bars.get(key, 0) == r_bars.get(key, 0) else " (differs)"
        if key in t_bars:
            rep.values["barlines_truth"] += 1
            rep.values["barlines_right"] += not mark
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
