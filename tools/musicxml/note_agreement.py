#!/usr/bin/python3
"""How much of a MusicXML file's music survives import and export.

note_agreement.py TOOL SUITE_DIR WORK_DIR [--show FILE]

Runs TOOL (melvane-musicxml) on every .xml and .musicxml file of SUITE_DIR,
which imports it and exports it again into WORK_DIR, and scores each export
against its original note by note. A note is (part, measure, onset within
the measure, sounding pitch, duration), onsets and durations in quarter
notes; grace notes have no duration and are left out. Strict agreement
matches all five, "pitch and onset" leaves the duration out. The F1 figures
are summed over all notes, overall and per chapter (the file name's first
two characters). A file the tool cannot import or export counts with no
notes. --show FILE lists the notes of one file that do not match."""
import collections
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from fractions import Fraction

STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def number(element, default=0):
    if element is None or element.text is None:
        return default
    try:
        return Fraction(element.text.strip())
    except ValueError:
        return default


def pitch_of(note):
    """The sounding pitch in semitones (alter kept as written), or None."""
    pitch = note.find("pitch")
    if pitch is not None:
        step = STEPS.get((pitch.findtext("step") or "C").strip(), 0)
        return 12 * (int(number(pitch.find("octave"), 4)) + 1) + step + number(pitch.find("alter"))
    unpitched = note.find("unpitched")
    if unpitched is not None:
        step = STEPS.get((unpitched.findtext("display-step") or "C").strip(), 0)
        return 12 * (int(number(unpitched.find("display-octave"), 4)) + 1) + step
    return None


def notes_of(path):
    """The notes of a partwise file as (part, measure, onset, pitch, duration)."""
    root = ElementTree.parse(path).getroot()
    found = []
    for p, part in enumerate(root.findall("part")):
        divisions = Fraction(1)
        for m, measure in enumerate(part.findall("measure")):
            time = Fraction(0)
            onset = Fraction(0)
            for item in measure:
                if item.tag == "attributes" and item.find("divisions") is not None:
                    divisions = number(item.find("divisions"), 1) or Fraction(1)
                elif item.tag in ("backup", "forward"):
                    step = number(item.find("duration")) / divisions
                    time = max(time - step, Fraction(0)) if item.tag == "backup" else time + step
                elif item.tag == "note":
                    length = number(item.find("duration")) / divisions
                    if item.find("grace") is not None:
                        continue
                    if item.find("chord") is None:
                        onset = time
                        time += length
                    pitch = pitch_of(item)
                    if pitch is not None and item.find("rest") is None:
                        found.append((p, m, onset, pitch, length))
    return found


def agreement(original, exported, key):
    a = collections.Counter(key(n) for n in original)
    b = collections.Counter(key(n) for n in exported)
    return sum((a & b).values()), len(original), len(exported)


def strict(note):
    return note


def pitch_onset(note):
    return note[:4]


def f1(matched, first, second):
    return 2 * matched / (first + second) if first + second else 1.0


def main(argv):
    show = None
    if "--show" in argv:
        at = argv.index("--show")
        show = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    if len(argv) != 4:
        print(__doc__)
        return 2
    tool, suite, work = argv[1:4]
    os.makedirs(work, exist_ok=True)
    chapters = collections.defaultdict(lambda: [[0, 0, 0], [0, 0, 0]])
    failed = []
    for name in sorted(os.listdir(suite)):
        if not name.endswith((".xml", ".musicxml")) or (show and name != show):
            continue
        source = os.path.join(suite, name)
        target = os.path.join(work, name)
        if os.path.exists(target):
            os.remove(target)
        original = notes_of(source)
        result = subprocess.run([tool, source, target], capture_output=True, text=True, timeout=300)
        exported = notes_of(target) if result.returncode == 0 and os.path.exists(target) else []
        if result.returncode != 0:
            failed.append(name)
        for index, key in enumerate((strict, pitch_onset)):
            counts = agreement(original, exported, key)
            for k in range(3):
                chapters[name[:2]][index][k] += counts[k]
                chapters["all"][index][k] += counts[k]
        if show:
            a = collections.Counter(original)
            b = collections.Counter(exported)
            for note in sorted((a - b).elements()):
                print("missing ", note)
            for note in sorted((b - a).elements()):
                print("extra   ", note)
    print("%-8s %7s %7s %8s" % ("chapter", "notes", "strict", "pitch+on"))
    for chapter in sorted(chapters, key=lambda c: (c == "all", c)):
        exact, loose = chapters[chapter]
        print("%-8s %7d %7.3f %8.3f" % (chapter, exact[1], f1(*exact), f1(*loose)))
    if failed:
        print("not imported or exported:", " ".join(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
