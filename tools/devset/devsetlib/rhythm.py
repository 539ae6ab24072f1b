"""Figures on recognized rhythm: whether what was read adds up in time.

One misread value moves every later onset of its measure and voice, so a
note can come back with its pitch right and its onset wrong; a missed
tuplet does that to a whole group. These figures tell such faults apart
from plain misses:

- tuplet recall and precision, each tuplet read at its start note as the
  scorer's recall per kind reads it;
- time signatures read right, of every occurrence the truth draws (each
  system's first measure repeats the one in force), and the occurrences
  read with another value;
- the share of truth notes missed at their onset for which a note of the
  same measure and pitch was read, unmatched, at another onset;
- note F1 with onsets in the measures (of one staff) that hold a tuplet and
  in the others.

Standard library only, like the scorer.
"""
from collections import Counter

from . import scorer


def _cell(t):
    return (t.get("measure", 0), t.get("staff", 0))


def page_counts(page, truth_tokens, read_tokens):
    """The counts of one page that the figures are made of."""
    truth = scorer.unpitched_places(truth_tokens)
    read = scorer.aligned_tokens(truth, read_tokens)
    c = Counter()
    onsets = scorer.start_note_onsets(truth)
    truth_tuplets = Counter(scorer.kind_key(t, onsets) for t in truth if t["kind"] == "tuplet")
    read_tuplets = Counter(scorer.kind_key(t, onsets) for t in read if t["kind"] == "tuplet")
    c["tuplet_truth"] = sum(truth_tuplets.values())
    c["tuplet_read"] = sum(read_tuplets.values())
    c["tuplet_matched"] = sum((truth_tuplets & read_tuplets).values())

    truth_times = Counter(scorer.symbol_text(t) for t in truth if t["kind"] == "time")
    read_times = Counter(scorer.symbol_text(t) for t in read if t["kind"] == "time")
    c["time_truth"] = sum(truth_times.values())
    c["time_right"] = sum((truth_times & read_times).values())
    # A wrong value: the same measure and staff holds a time read otherwise.
    missed = truth_times - read_times
    other = Counter(_cell_of_text(text) for text in read_times - truth_times)
    for text, count in missed.items():
        hits = min(count, other[_cell_of_text(text)])
        other[_cell_of_text(text)] -= hits
        c["time_wrong"] += hits

    notes = [t for t in truth if t["kind"] == "note"]
    read_notes = [t for t in read if t["kind"] == "note"]
    t_keys = Counter(scorer.note_key(page, t) for t in notes)
    r_keys = Counter(scorer.note_key(page, t) for t in read_notes)
    lost, extra = t_keys - r_keys, r_keys - t_keys
    # note_key is (page, measure, onset, pitch, duration).
    spare = {}
    for key, count in extra.items():
        spare.setdefault((key[1], key[3]), Counter())[key[2]] += count
    for key, count in lost.items():
        others = spare.get((key[1], key[3]), Counter())
        for onset in sorted(o for o in others if o != key[2] and others[o] > 0):
            hits = min(count, others[onset])
            others[onset] -= hits
            count -= hits
            c["wrong_onset"] += hits
    c["notes_truth"] = len(notes)

    # Notes carry their staff on both sides; a measure of a staff holding a
    # tuplet is a tuplet cell.
    tuplet_cells = {_cell(t) for t in truth if t["kind"] == "tuplet"}
    for name, inside in (("tup", True), ("plain", False)):
        t_cell = Counter(scorer.note_key(page, t) + (t.get("staff", 0),) for t in notes
                         if (_cell(t) in tuplet_cells) == inside)
        r_cell = Counter(scorer.note_key(page, t) + (t.get("staff", 0),) for t in read_notes
                         if (_cell(t) in tuplet_cells) == inside)
        c[name + "_truth"] = sum(t_cell.values())
        c[name + "_read"] = sum(r_cell.values())
        c[name + "_matched"] = sum((t_cell & r_cell).values())
    return c


def _cell_of_text(text):
    measure, staff = text.split()[:2]
    return measure, staff


def _share(part, whole):
    return part / whole if whole else None


def _f1(matched, truth, read):
    if not truth and not read:
        return None
    precision = matched / read if read else 0.0
    recall = matched / truth if truth else 0.0
    return 2 * precision * recall / (precision + recall) if precision + recall else 0.0


def figures(truth_pages, read_pages):
    """The figures over pages (page dicts by name, as the scorer takes them);
    a figure with nothing to measure is left out."""
    c = Counter()
    for page in sorted(truth_pages):
        c += page_counts(page, truth_pages[page]["tokens"], read_pages.get(page, {}).get("tokens", []))
    values = {
        "tuplet_recall": _share(c["tuplet_matched"], c["tuplet_truth"]),
        "tuplet_precision": _share(c["tuplet_matched"], c["tuplet_read"]),
        "time_right": _share(c["time_right"], c["time_truth"]),
        "time_wrong": _share(c["time_wrong"], c["time_truth"]),
        "wrong_onset": _share(c["wrong_onset"], c["notes_truth"]),
        "f1_tuplet_measures": _f1(c["tup_matched"], c["tup_truth"], c["tup_read"]),
        "f1_plain_measures": _f1(c["plain_matched"], c["plain_truth"], c["plain_read"]),
    }
    values = {k: v for k, v in values.items() if v is not None}
    values["rhythm_counts"] = dict(c)
    return values


COLUMNS = (("Tup-R", "tuplet_recall"), ("Tup-P", "tuplet_precision"), ("Time", "time_right"),
           ("TimeX", "time_wrong"), ("WrOn", "wrong_onset"), ("F1tup", "f1_tuplet_measures"),
           ("F1oth", "f1_plain_measures"))


def print_table(table, out):
    """Per row: tuplet recall and precision, time signatures read right and
    read with another value (shares of the truth's occurrences), notes with
    their pitch right at a wrong onset (share of the truth's notes), and
    note F1 in the measures that hold a tuplet and in the others."""
    print("%-24s " % "rhythm" + " ".join("%5s" % head for head, _ in COLUMNS), file=out)
    for name, row in table.items():
        cells = ["%5.3f" % row[key] if key in row else "%5s" % "-" for _, key in COLUMNS]
        print("%-24s " % name + " ".join(cells), file=out)
