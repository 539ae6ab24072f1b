"""Precision and recall of the recognized marks and words, and the marks
read on pages that print none of their kind. Standard library only.

A mark of a kind counts as found as the scorer's recall per kind counts it
(at its measure, staff and start note; an articulation on any chord of its
measure and staff), or, for a mark at a start note, on the chord of the
same place in its measure: durations misread before that chord move its
onset, which the rhythm's own figures count. Precision is the found marks
over the marks read. A staccatissimo counts as a staccato: the
score has no mark of its own for it. A word read counts as right when it is a
word of the page's titles, composers, part names, tempo and expression words or chord
symbols; a lyric syllable read as a word counts as wrong, since
recognition makes no lyrics and a syllable left as a word is a direction
that is not on the page.
"""
from collections import Counter, defaultdict
from fractions import Fraction
import json
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from . import scorer

MARK_KINDS = ("slur", "tie", "hairpin", "dynamics", "articulation", "pedal", "ending")
# The recognized kinds whose words are counted, and the truth kinds whose
# words they may be (lyrics are not among them).
# The kinds finishing a recognized two-staff part copies to the other staff.
COPIED_KINDS = ("dynamics", "hairpin")
READ_WORD_KINDS = ("text", "tempo", "title")
TRUTH_WORD_KINDS = ("title", "composer", "part", "tempo", "words", "harm")


def _truth_words(tokens):
    return Counter(w for t in tokens if t["kind"] in TRUTH_WORD_KINDS for w in scorer._words(t.get("value", "")))


# Truth values a score cannot hold, as the nearest it can: the score has no
# staccatissimo, and a staccato is what a reader can write for one.
SCORE_VALUES = {("articulation", "stacciss"): "stacc"}


def _as_score_holds(t):
    value = SCORE_VALUES.get((t["kind"], t.get("value")))
    return dict(t, value=value) if value else t


def _chord_key(t, note_onsets):
    """A mark at a start note by the place of that note's chord among the
    measure's chords (note_onsets: the page's own sorted onsets by measure
    and staff): a reader's durations misread before it move its onset, not
    its chord."""
    onsets = note_onsets.get((t.get("measure", 0), t.get("staff", 0)))
    if not onsets:
        return None
    onset = Fraction(t.get("onset", "0"))
    place = min(range(len(onsets)), key=lambda i: (abs(onsets[i] - onset), i))
    return "m%s s%s %s %s #%d" % (t.get("measure", 0), t.get("staff", 0), t["kind"], t.get("value", ""), place)


def _unmatched(marks, keys, excess):
    """The marks whose key is among the excess (a Counter), as many as it holds."""
    left = Counter(excess)
    out = []
    for t, key in zip(marks, keys):
        if left[key] > 0:
            left[key] -= 1
            out.append(t)
    return out


def page_counts(truth_tokens, read_tokens):
    """Per mark kind (truth, read, found) of one page, and (words read,
    words right). A mark at a start note is found at the truth note nearest
    its onset, or else on the chord of the same place in its measure."""
    truth = [_as_score_holds(t) for t in scorer.unpitched_places(truth_tokens)]
    read = scorer.aligned_tokens(truth, read_tokens)
    onsets = scorer.start_note_onsets(truth)
    read_onsets = scorer.start_note_onsets(read)
    counts = {}
    for kind in MARK_KINDS:
        truth_marks = [t for t in truth if t["kind"] == kind]
        marks = [t for t in read if t["kind"] == kind]
        t_list = [scorer.kind_key(t, onsets) for t in truth_marks]
        r_list = [scorer.kind_key(t, onsets) for t in marks]
        t_keys, r_keys = Counter(t_list), Counter(r_list)
        found = sum((t_keys & r_keys).values())
        extra = _unmatched(marks, r_list, r_keys - t_keys)
        if kind in scorer.START_NOTE_KINDS:
            missed = _unmatched(truth_marks, t_list, t_keys - r_keys)
            t_chords = [_chord_key(t, onsets) for t in missed]
            r_chords = [_chord_key(t, read_onsets) for t in extra]
            both = (Counter(k for k in t_chords if k) & Counter(k for k in r_chords if k))
            found += sum(both.values())
            extra = _unmatched(extra, r_chords, Counter(r_chords) - both)
        copies = 0
        if kind in COPIED_KINDS:
            # A mark the other staff of its system also has in that measure
            # is the copy finishing a two-staff part makes: not an invention.
            places = Counter((t.get("measure"), t.get("staff"), t.get("value")) for t in marks)
            for t in extra:
                if any(n > 0 for (m, s, v), n in places.items()
                       if m == t.get("measure") and v == t.get("value") and s != t.get("staff")):
                    copies += 1
        counts[kind] = (len(truth_marks), len(marks) - copies, found)
    words = Counter(w for t in read_tokens if t["kind"] in READ_WORD_KINDS for w in scorer._words(t.get("value", "")))
    right = words & _truth_words(truth_tokens)
    return counts, (sum(words.values()), sum(right.values()))


def figures(truth_pages, read_pages):
    """Summed counts over pages: per kind [truth, read, found, read on pages
    without the kind, pages without the kind], and [words read, words right,
    words read on pages without any truth word, pages without words]."""
    kinds = {kind: [0, 0, 0, 0, 0] for kind in MARK_KINDS}
    words = [0, 0, 0, 0]
    for name, truth in truth_pages.items():
        read = read_pages.get(name, {}).get("tokens", [])
        counts, (w_read, w_right) = page_counts(truth["tokens"], read)
        for kind, (t, r, f) in counts.items():
            row = kinds[kind]
            row[0] += t
            row[1] += r
            row[2] += f
            if t == 0:
                row[3] += r
                row[4] += 1
        words[0] += w_read
        words[1] += w_right
        if not _truth_words(truth["tokens"]):
            words[2] += w_read
            words[3] += 1
    return kinds, words


def _share(a, b):
    return "%5.3f" % (a / b) if b else "    -"


def print_table(rows, out):
    """One line per row: P and R per kind, the marks read on pages printing
    none of the kind (and how many such pages), and the words' precision."""
    heads = []
    for kind in MARK_KINDS:
        short = kind[:5]
        heads += ["P-" + short, "R-" + short, "0-" + short]
    print("%-22s %5s " % ("row", "pages") + " ".join("%7s" % h for h in heads) + " %7s %7s" % ("P-words", "0-words"),
          file=out)
    for name, (pages, kinds, words) in rows.items():
        cells = []
        for kind in MARK_KINDS:
            t, r, f, none_read, none_pages = kinds[kind]
            cells += [_share(f, r), _share(f, t), "%d/%d" % (none_read, none_pages)]
        print("%-22s %5d " % (name, pages) + " ".join("%7s" % c for c in cells)
              + " %7s %7s" % (_share(words[1], words[0]), "%d/%d" % (words[2], words[3])), file=out)


def _layouts(folder):
    from . import evaluate
    return {name: entry.get("layout", "") for name, entry in evaluate._entries(folder).items()}


def _sets(args):
    """(row prefix, folder) of every folder to read: a wide set's folders as
    tuned or held-out, clean or scanned (every scan together), or the
    folders given, clean or scanned by their truth."""
    if args.wide:
        from . import wide
        return [("%s %s" % (wide.SPLIT_NAMES[part], "clean" if os.path.basename(folder) == "clean" else "scanned"),
                 folder) for part, folder in wide.folders(args.wide)]
    return [(None, folder) for folder in args.pages]


def main(argv, out=sys.stdout):
    import argparse
    ap = argparse.ArgumentParser(prog="marks", description=__doc__.splitlines()[0])
    ap.add_argument("--tool", required=True)
    where = ap.add_mutually_exclusive_group(required=True)
    where.add_argument("--pages", action="append", help="a folder of pages (repeatable)")
    where.add_argument("--wide", help="a wide set's folder: tuned and held-out rows")
    ap.add_argument("--dpi", type=int, help="only the pages of this resolution")
    ap.add_argument("--split", help="only the pages of that split")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--option", action="append", default=[], metavar="N=V")
    ap.add_argument("--keep", help="a folder to write each page's recognized tokens into")
    args = ap.parse_args(argv)
    # The runner needs the image packages; the figures above do not.
    from . import evaluate
    sets = []
    for prefix, folder in _sets(args):
        pages = [p for p in evaluate.folder_pages(folder, args.split)
                 if args.dpi is None or p.truth.get("dpi") == args.dpi]
        sets.append((prefix, folder, pages, _layouts(folder)))
    truth, read = defaultdict(dict), defaultdict(dict)
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(max(1, args.jobs)) as pool:
        runs = []
        for prefix, folder, pages, layouts in sets:
            for _, group in evaluate._runs([(pages, ((None, False, []),))], 1, 1):
                runs.append((prefix, folder, layouts, group))
        futures = [pool.submit(evaluate._run_tool, os.path.abspath(args.tool), (None, False, []), group, work, i,
                               args.option) for i, (_, _, _, group) in enumerate(runs)]
        for (prefix, folder, layouts, group), future in zip(runs, futures):
            got, _, _ = future.result()
            for page in group:
                state = "scanned" if page.truth.get("degradation") else "clean"
                row = "%s %d dpi %s" % (prefix or state, page.truth.get("dpi", 0), layouts.get(page.name, "") or "-")
                # Pages of several folders share names.
                key = os.path.join(folder, page.name)
                # Single staves and duos together: the pages of single-staff
                # parts.
                both = [row] + ([row.rsplit(" ", 1)[0] + " single+duo"]
                                if layouts.get(page.name) in ("single", "duo") else [])
                for name in both:
                    truth[name][key] = page.truth
                    if page.name in got:
                        read[name][key] = got[page.name]
                if page.name in got:
                    if args.keep:
                        where = os.path.join(args.keep, *os.path.normpath(folder).split(os.sep)[-2:])
                        os.makedirs(where, exist_ok=True)
                        with open(os.path.join(where, page.name + ".json"), "w") as f:
                            json.dump(got[page.name], f)
    rows = {}
    for row in sorted(truth):
        kinds, words = figures(truth[row], read[row])
        rows[row] = (len(truth[row]), kinds, words)
    print_table(rows, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
