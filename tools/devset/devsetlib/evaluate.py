"""Runs melvane-recognize over pages of the development set and prints one
table of the scorer's figures: rows by resolution, clean or degraded, and
level. Standard library only.

Pages are given as a folder of generated pages (each read as it is) or as
the committed subset, which is also read at 150 and 600 dpi and degraded at
300 through the tool's own preparation. A gates file sets a floor per row
and figure; a figure below its floor fails the evaluation with the worst
pages.
"""
from collections import Counter, defaultdict
from concurrent.futures import ThreadPoolExecutor
import json
import os
import re
import subprocess
import tempfile
import time

from . import rhythm, scorer, wide

SUBSET = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "subset")
# The subset's variants: resolution, degraded, and what the tool is told.
SUBSET_VARIANTS = ((300, False, []), (150, False, ["--dpi", "150"]), (600, False, ["--dpi", "600"]),
                   (300, True, ["--degrade", "1"]))
CATEGORIES = tuple(scorer.CATEGORIES)
# The longest a run of the tool may take per page before it counts as hung.
RUN_SECONDS = 300
# The located kinds whose precision is given: the symbols, the stems, the
# heads and the flags.
PRECISION_KINDS = tuple(scorer.LOCATED_SYMBOLS) + ("stem", "head", "flag")
# The kinds whose recall has a column of its own (K-).
KIND_COLUMNS = ("dynamics", "hairpin", "tie", "slur", "pedal", "ending", "ottava", "segno", "coda", "arpeggio",
                "articulation", "grace", "whole", "tuplet")
LOCATED = tuple(scorer.LOCATED_BOXES) + tuple(scorer.LOCATED_SYMBOLS) + ("clef_start", "key_right", "time_right",
                                                                         "head_right", "head_fill")


class Page:
    def __init__(self, image, truth, level, part=""):
        self.image, self.truth, self.level, self.part = image, truth, level, part
        self.name = os.path.basename(image)


def _entries(folder):
    """The manifest entry of each page file of the folder."""
    entries = {}
    try:
        with open(os.path.join(folder, "manifest.json")) as f:
            manifest = json.load(f)
    except (OSError, ValueError):
        return entries
    for entry in manifest.get("pages", []):
        for name in entry.get("files", []):
            entries[name] = entry
    return entries


def folder_pages(folder, split=None):
    """The 1-bit pages of a generated (or degraded) folder with their truth;
    with a split, only the pages of that split."""
    entries = _entries(folder)
    pages = []
    names = sorted(os.listdir(folder))
    for name in names:
        match = re.match(r"(.*-p\d+-\d+)-(bw|grey)\.tif$", name)
        # A grey page is read only where it has no 1-bit page beside it (uneven scans).
        if not match or (match.group(2) == "grey" and match.group(1) + "-bw.tif" in names):
            continue
        truth_path = os.path.join(folder, match.group(1) + ".json")
        entry = entries.get(name, entries.get(match.group(1) + ".json", {}))
        if not os.path.exists(truth_path) or (split and entry.get("split") != split):
            continue
        with open(truth_path) as f:
            truth = json.load(f)
        pages.append(Page(os.path.join(folder, name), truth, entry.get("level", ""), entry.get("split", "")))
    return pages


def _score(page):
    """The document a page belongs to: its score at its resolution, its name
    without the page number (a page read after the same score's pages at
    another resolution would take their key and time as its own)."""
    return re.sub(r"-p\d+(-\d+-(bw|grey)\.tif)$", r"\1", page.name)


def _page_number(page):
    match = re.search(r"-p(\d+)-\d+-(bw|grey)\.tif$", page.name)
    return int(match.group(1)) if match else 0


def _runs(sets, per_run, sample):
    """(variant, pages) of every tool run: of each (pages, variants) set,
    every sample-th page of one variant in groups of up to per_run pages.
    A group never splits a score's chosen pages, which the tool reads as
    one document: a later page takes its time signature from the pages
    before it, and read alone it would be given the default."""
    runs = []
    for pages, variants in sets:
        groups = []
        # A folder lists a score's pages resolution by resolution within
        # each page; a document holds one resolution's pages in order.
        ordered = sorted(pages, key=lambda page: (_score(page), _page_number(page)))
        for page in ordered[::sample]:
            if groups and _score(groups[-1][-1]) == _score(page):
                groups[-1].append(page)
            else:
                groups.append([page])
        chunks = []
        for group in groups:
            if chunks and len(chunks[-1]) + len(group) <= per_run:
                chunks[-1].extend(group)
            else:
                chunks.append(list(group))
        for variant in variants:
            runs.extend((variant, chunk) for chunk in chunks)
    return runs


def _run_tool(tool, variant, pages, work, index, options=()):
    """Recognizes the pages in one run of the tool: the recognized page dicts
    by page name, the seconds per page and the tool's messages."""
    out = os.path.join(work, "run%d.lnf" % index)
    tokens = os.path.join(work, "run%d.json" % index)
    command = [tool] + [p.image for p in pages] + [out, "--tokens", tokens, "--threads", "1"] + list(variant[2])
    for option in options:
        command += ["--option", option]
    start = time.monotonic()
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=RUN_SECONDS * len(pages))
    except subprocess.TimeoutExpired:
        # A run that hangs reads nothing, and says so.
        result = subprocess.CompletedProcess(command, -1, "", "no answer after %d s on %s"
                                             % (RUN_SECONDS * len(pages), ", ".join(p.name for p in pages)))
    seconds = (time.monotonic() - start) / len(pages)
    read = {}
    if result.returncode == 0:
        with open(tokens) as f:
            for entry in json.load(f):
                read[pages[entry["page"] - 1].name] = entry
    # Qt's own notes about the session are not the tool's messages.
    messages = [line for line in result.stderr.splitlines() if line and not line.startswith("QStandardPaths:")]
    return read, seconds, "\n".join(messages)


def _row_names(variant, page):
    """The page's row by resolution, state and level and, for a page whose
    systems hold more than one staff (a grand staff or a duo), also the
    row of such pages, where stems and marks between two staves count."""
    dpi, state = _state(variant, page)
    prefix = "%d dpi %s " % (dpi, state)
    names = [prefix + (page.level or "-")]
    systems = Counter(staff.get("system") for staff in page.truth.get("staves", []))
    if any(count > 1 for count in systems.values()):
        names.append(prefix + "2-staff")
    return names


def _state(variant, page):
    """The page's resolution as read and its state: clean, degraded (turned
    and so on), thin, broken (thin and broken lines) or uneven (grey on
    uneven paper)."""
    dpi = variant[0] if variant[0] is not None else page.truth.get("dpi")
    degradation = page.truth.get("degradation")
    state = "clean"
    if degradation and degradation.get("grey"):
        state = "uneven"
    elif degradation and degradation.get("breaks") is not None:
        state = "broken"
    elif degradation and degradation.get("thin"):
        state = "thin"
    elif variant[1] or degradation:
        state = "degraded"
    return dpi, state


def _wide_row_names(variant, page):
    """The wide set's rows: by split, resolution and state, the scans also together."""
    dpi, state = _state(variant, page)
    return wide.row_keys(page.part, dpi, state)


def _figures(truth_pages, read_pages):
    """The row's figures from one scoring of its pages; a page the tool did
    not recognize counts as read with nothing on it."""
    read_pages = {p: read_pages.get(p, {"page": p, "staves": [], "tokens": []}) for p in truth_pages}
    rep = scorer.score(truth_pages, read_pages)
    v = rep.values
    figures = {key: v[key] for key in ("precision", "recall", "f1", "precision_no_onset", "recall_no_onset",
                                       "f1_no_onset", "ser")}
    for key in ("f1_beamed_no_onset", "f1_unbeamed_no_onset", "f1_beamed", "f1_unbeamed"):
        if key in v:
            figures[key] = v[key]
    for cat in CATEGORIES:
        if "recall_" + cat in v:
            figures["recall_" + cat] = v["recall_" + cat]
    figures["staves"] = v["staves_in_place"] / v["staves_truth"] if v["staves_truth"] else 1.0
    if v["staves_found"]:
        figures["stave_precision"] = v["staves_in_place"] / v["staves_found"]
    if v["staves_left_checked"]:
        figures["stave_left"] = v["staves_left_right"] / v["staves_left_checked"]
    if "first_signatures" in v:
        figures["first_signatures"] = v["first_signatures"]
    figures["stave_count"] = (sum(1 for p in truth_pages if len(read_pages.get(p, {}).get("staves", []))
                                  == len(truth_pages[p].get("staves", []))) / len(truth_pages))
    figures["barlines"] = v["barlines_right"] / v["barlines_truth"] if v["barlines_truth"] else 1.0
    if "recall_barline_kinds" in v:
        figures["barline_kinds"] = v["recall_barline_kinds"]
    for kind in LOCATED:
        if "located_recall_" + kind in v:
            figures["located_" + kind] = v["located_recall_" + kind]
    for kind in PRECISION_KINDS:
        if "located_precision_" + kind in v:
            figures["located_precision_" + kind] = v["located_precision_" + kind]
    for kind in scorer.TEXT_KINDS:
        if "recall_text_" + kind in v:
            figures["text_" + kind] = v["recall_text_" + kind]
    for kind in KIND_COLUMNS:
        if "recall_kind_" + kind in v:
            figures["kind_" + kind] = v["recall_kind_" + kind]
    for number in scorer.TUPLET_NUMBERS + scorer.TUPLET_GROUPS:
        if "recall_tuplet_" + number in v:
            figures["tuplet_" + number] = v["recall_tuplet_" + number]
    for kind in scorer.READ_ONLY_KINDS:
        figures["read_" + kind] = v.get("read_" + kind, 0)
    for key in ("value_counts", "located_value_counts"):
        if key in v:
            figures[key] = v[key]
    figures.update(rhythm.figures(truth_pages, read_pages))
    return figures


def evaluate(tool, sets, jobs, per_run, sample, gates, out, options=(), compared=False):
    """Prints the table (and the gates' verdicts) of the (pages, variants)
    sets; 0 when every gate holds. options: program options (N=V) given to
    every run of the tool. compared: the pages of the wide set, whose rows
    are by split and whose main figures are printed side by side first."""
    row_names = _wide_row_names if compared else _row_names
    runs = _runs(sets, per_run, sample)
    rows = defaultdict(lambda: {"truth": {}, "read": {}, "seconds": [], "pages": []})
    messages = []
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(max(1, jobs)) as pool:
        futures = [pool.submit(_run_tool, tool, variant, group, work, i, options)
                   for i, (variant, group) in enumerate(runs)]
        for (variant, group), future in zip(runs, futures):
            read, seconds, stderr = future.result()
            if stderr:
                messages.append("%s: %s" % (variant[2] or "as read", stderr))
            for page in group:
                for name in row_names(variant, page):
                    row = rows[name]
                    key = page.name
                    row["truth"][key] = dict(page.truth, page=key)
                    if key in read:
                        row["read"][key] = dict(read[key], page=key)
                    row["seconds"].append(seconds)
                    row["pages"].append(key)
    table = {}
    for name in sorted(rows, key=_wide_row_order if compared else _row_order):
        row = rows[name]
        figures = _figures(row["truth"], row["read"])
        figures["seconds"] = sum(row["seconds"]) / len(row["seconds"])
        figures["pages"] = len(row["pages"])
        table[name] = figures
    if compared:
        wide.print_compared(table, out)
        print(file=out)
    _print_table(table, out)
    _print_values(table, out, "value_counts", "read")
    _print_values(table, out, "located_value_counts", "located")
    rhythm.print_table(table, out)
    for line in messages:
        print(line, file=out)
    return _check_gates(table, rows, gates, out) if gates else 0


def _wide_row_order(name):
    split, row = name.split(" ", 1)
    return (wide._order(row), split)


def _row_order(name):
    dpi, _, state, level = name.split(" ")
    return (state, int(dpi), level)


COLUMNS = (("pages", "pages", "%5d"), ("P", "precision", "%5.3f"), ("R", "recall", "%5.3f"), ("F1", "f1", "%5.3f"),
           ("P-", "precision_no_onset", "%5.3f"), ("R-", "recall_no_onset", "%5.3f"),
           ("F1-", "f1_no_onset", "%5.3f"), ("F1-bm", "f1_beamed_no_onset", "%5.3f"),
           ("F1-nb", "f1_unbeamed_no_onset", "%5.3f"), ("F1bm", "f1_beamed", "%5.3f"),
           ("F1nb", "f1_unbeamed", "%5.3f"), ("SER", "ser", "%5.3f")) + tuple(
    (cat[:5], "recall_" + cat, "%5.3f") for cat in CATEGORIES) + (
    ("stav", "staves", "%5.3f"), ("bars", "barlines", "%5.3f"), ("B-knd", "barline_kinds", "%5.3f")) + tuple(
    ({"clef_start": "L-cst", "key_right": "L-kyr", "time_right": "L-tmr", "head_right": "L-hdr",
      "head_fill": "L-hdf"}.get(kind, "L-" + kind[:3]), "located_" + kind, "%5.3f") for kind in LOCATED) + tuple(
    ("LP" + kind[:3], "located_precision_" + kind, "%5.3f") for kind in PRECISION_KINDS) + tuple(
    ("T-" + kind[:3], "text_" + kind, "%5.3f") for kind in scorer.TEXT_KINDS) + tuple(
    ("K-" + kind[:3], "kind_" + kind, "%5.3f") for kind in KIND_COLUMNS) + tuple(
    ("Tup" + number, "tuplet_" + number, "%5.3f") for number in scorer.TUPLET_NUMBERS) + (
    ("TupBm", "tuplet_beamed", "%5.3f"), ("TupNb", "tuplet_unbeamed", "%5.3f")) + tuple(
    ("#" + kind[:4], "read_" + kind, "%5d") for kind in scorer.READ_ONLY_KINDS) + (
    ("s/pg", "seconds", "%5.2f"),)


def _print_table(table, out):
    """One line per row; "-" where the row has nothing to measure. P-, R- and
    F1- are the note figures without onsets, F1-bm the F1 without onsets
    over the notes under a beam, F1-nb over the other notes but grace notes,
    F1bm and F1nb the same two with onsets; B-knd the recall of the barlines
    other than plain ones (repeats and final barlines) with their kind; L- the
    located kinds' recall, LP
    the precision of the located symbols and stems; T- the recall of the
    truth's texts by kind (titles, tempo words, lyrics, chord symbols), K-
    that of dynamics, hairpins, ties, slurs and ottava lines (each at its start note), segno and coda signs,
    articulations, grace notes (read at their measure and pitch) and whole
    notes (read at their measure, pitch and duration) and tuplets (at their
    start note), Tup3, Tup5 and Tup6 the recall of the tuplets of each
    number; # the
    count of crescendo lines, tempo changes and jump words read."""
    print("%-24s " % "row" + " ".join("%5s" % head for head, _, _ in COLUMNS), file=out)
    for name, figures in table.items():
        cells = [(fmt % figures[key]) if key in figures else "%5s" % "-" for _, key, fmt in COLUMNS]
        print("%-24s " % name + " ".join(cells), file=out)


def _print_values(table, out, field, title):
    """Per row, each dynamic mark by its letters, pedal marks down and up,
    trills and measure repeats: found, truth and read counts (recall is
    found over truth, precision found over read), of the exported symbols
    (field value_counts) or the located ones (located_value_counts)."""
    keys = sorted({key for figures in table.values() for key in figures.get(field, {})})
    if not keys:
        return
    heads = [key.replace("dynamics ", "").replace("pedal ", "ped-") for key in keys]
    width = max(8, max(len(head) for head in heads))
    print("%-24s " % ("%s found/truth/read" % title) + " ".join("%*s" % (width, head) for head in heads), file=out)
    for name, figures in table.items():
        counts = figures.get(field, {})
        cells = ["%d/%d/%d" % (counts[key][1], counts[key][0], counts[key][2]) if key in counts else "-"
                 for key in keys]
        print("%-24s " % name + " ".join("%*s" % (width, cell) for cell in cells), file=out)


def _check_gates(table, rows, gates, out):
    """Each floor of the gates file against its row's figure; a row the
    gates name but the run did not make fails too."""
    failed = 0
    for row_name, floors in gates.get("rows", {}).items():
        figures = table.get(row_name)
        if figures is None:
            print("gate: row %s was not evaluated" % row_name, file=out)
            failed += 1
            continue
        for figure, floor in floors.items():
            value = figures.get(figure)
            if value is not None and value >= floor:
                continue
            failed += 1
            row = rows[row_name]
            worst = sorted((_figures({p: row["truth"][p]}, {p: row["read"][p]} if p in row["read"] else {})
                            .get(figure, 0.0), p) for p in row["pages"])[:3]
            print("gate failed: %s %s %s below its floor %.3f; worst pages: %s"
                  % (row_name, figure, "missing" if value is None else "%.3f" % value, floor,
                     ", ".join("%s %.3f" % (p, v) for v, p in worst)), file=out)
    if not failed:
        print("gates: all %d rows hold" % len(gates.get("rows", {})), file=out)
    return 1 if failed else 0


def reading_sets(args):
    """(pages, variants) to evaluate: the subset with its variants and its
    scans as they are; a folder as it is or, with --variants, its 300 dpi
    pages read as the subset's are."""
    as_read = ((None, False, []),)
    if getattr(args, "wide", None):
        return [(folder_pages(folder, args.split), as_read) for _, folder in wide.folders(args.wide)]
    if args.subset:
        # The subset's own scans are read only as they are.
        return [(folder_pages(SUBSET, args.split), SUBSET_VARIANTS),
                (folder_pages(os.path.join(SUBSET, "scans"), args.split), as_read)]
    pages = folder_pages(args.pages, args.split)
    if getattr(args, "variants", False):
        # The variants scale and degrade a 300 dpi page; pages of other
        # resolutions or already degraded would be read at the wrong one.
        return [([p for p in pages if p.truth.get("dpi") == 300 and not p.truth.get("degradation")],
                 SUBSET_VARIANTS)]
    return [(pages, as_read)]


def main(args, out):
    sets = reading_sets(args)
    if not any(pages for pages, _ in sets):
        print("no pages with truth found", file=out)
        return 2
    gates = None
    compared = bool(getattr(args, "wide", None))
    if args.gates:
        with open(args.gates) as f:
            gates = json.load(f)
        # The wide set has floors of its own, tuned and held-out rows alike.
        if compared:
            gates = {"rows": gates.get("wide_rows", {})}
    return evaluate(os.path.abspath(args.tool), sets, args.jobs, args.pages_per_run, args.sample, gates,
                    out, getattr(args, "option", []), compared)
