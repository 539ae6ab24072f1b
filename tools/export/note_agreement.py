#!/usr/bin/python3
"""How well melvane-export's MIDI files of MusicXML scores play what the
scores say: each file's notes (key and onset), read from the MusicXML with
the repeats, endings and pickups unfolded as a musician plays them, against
the notes of the exported MIDI file as mido reads them.

note_agreement.py TOOL FILE.musicxml...
Prints, per file and in all, the notes the score has, the notes the file has,
the ones both have at the same onset, and the agreement: the ones both have
over the larger of the two counts."""
import collections
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import mido

TICKS = 120  # per quarter, as the export writes
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def number(element, path, default=0):
    found = element.find(path) if element is not None else None
    try:
        return int(float(found.text)) if found is not None and found.text else default
    except ValueError:
        return default


def unpitched_keys(root):
    keys = {}
    for instrument in root.iter("midi-instrument"):
        if instrument.find("midi-unpitched") is not None:
            keys[instrument.get("id")] = number(instrument, "midi-unpitched") - 1
    return keys


def measure_notes(measure, divisions, keys):
    """(position in quarters, key) of each struck note, the measure's
    length in quarters, and the divisions in force after it."""
    notes = []
    cursor = 0.0
    longest = 0.0
    last_start = 0.0
    for child in measure:
        if child.tag == "attributes":
            divisions = number(child, "divisions", divisions) or divisions
        elif child.tag in ("backup", "forward"):
            step = number(child, "duration") / divisions
            cursor += -step if child.tag == "backup" else step
        elif child.tag == "note":
            if child.find("grace") is not None:
                continue
            chord = child.find("chord") is not None
            start = last_start if chord else cursor
            duration = number(child, "duration") / divisions
            tie_stop = any(t.get("type") == "stop" for t in child.findall("tie"))
            pitch = child.find("pitch")
            key = None
            if pitch is not None:
                key = 12 * (number(pitch, "octave") + 1) + STEPS.get(pitch.findtext("step", "C"), 0) \
                    + number(pitch, "alter")
            elif child.find("unpitched") is not None and child.find("instrument") is not None:
                key = keys.get(child.find("instrument").get("id"))
            if key is not None and not tie_stop:
                notes.append((start, key))
            if not chord:
                last_start = cursor
                cursor += duration
            longest = max(longest, start + duration)
    return notes, longest, divisions


def play_order(measures):
    """Measure indices as they sound: forward and backward repeats with their
    times, and endings by their pass numbers."""
    forward, backward, endings = set(), {}, {}
    open_ending = None
    for index, measure in enumerate(measures):
        for barline in measure.findall("barline"):
            repeat = barline.find("repeat")
            ending = barline.find("ending")
            if repeat is not None and repeat.get("direction") == "forward":
                forward.add(index)
            if repeat is not None and repeat.get("direction") == "backward":
                backward[index] = int(repeat.get("times", "2"))
            if ending is not None and ending.get("type") == "start":
                open_ending = {int(n) for n in ending.get("number", "1").replace(",", " ").split() if n.isdigit()}
        if open_ending is not None:
            endings[index] = open_ending
        for barline in measure.findall("barline"):
            ending = barline.find("ending")
            if ending is not None and ending.get("type") in ("stop", "discontinue"):
                open_ending = None
    order, start, passes, index, jumped = [], 0, 1, 0, False
    while index < len(measures) and len(order) < 100000:
        if index in forward and not jumped:
            start, passes = index, 1
        jumped = False
        if index in endings and passes not in endings[index]:
            index += 1
            continue
        order.append(index)
        if index in backward:
            if passes < backward[index]:
                passes += 1
                index, jumped = start, True
                continue
            start, passes = index + 1, 1
        index += 1
    return order


def score_notes(path):
    root = ElementTree.parse(path).getroot()
    keys = unpitched_keys(root)
    parts = root.findall("part")
    count = max((len(part.findall("measure")) for part in parts), default=0)
    per_part = []
    for part in parts:
        divisions = 1
        measures = []
        for measure in part.findall("measure"):
            notes, length, divisions = measure_notes(measure, divisions, keys)
            measures.append((notes, length))
        per_part.append(measures)
    lengths = [max((p[m][1] for p in per_part if m < len(p)), default=0) for m in range(count)]
    order = play_order(parts[0].findall("measure")) if parts else []
    found = collections.Counter()
    at = 0.0
    for m in order:
        for measures in per_part:
            if m < len(measures):
                for position, key in measures[m][0]:
                    found[(round((at + position) * TICKS), key)] += 1
        at += lengths[m]
    return found


def file_notes(path):
    found = collections.Counter()
    for track in mido.MidiFile(path).tracks:
        tick = 0
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                found[(tick, message.note)] += 1
    return found


def main():
    tool, files = sys.argv[1], sys.argv[2:]
    totals = [0, 0, 0]
    with tempfile.TemporaryDirectory() as work:
        for path in files:
            out = os.path.join(work, "out.mid")
            result = subprocess.run([tool, path, out], capture_output=True, text=True)
            expected = score_notes(path)
            exported = file_notes(out) if result.returncode == 0 else collections.Counter()
            both = sum((expected & exported).values())
            counts = [sum(expected.values()), sum(exported.values()), both]
            totals = [a + b for a, b in zip(totals, counts)]
            agreement = both / max(counts[0], counts[1], 1)
            print("%-28s score %4d  file %4d  both %4d  agreement %.3f%s" % (
                os.path.basename(path), counts[0], counts[1], both, agreement,
                "" if result.returncode == 0 else "  (not exported: %s)" % result.stderr.strip()))
            if os.path.exists(out):
                os.remove(out)
    print("%-28s score %4d  file %4d  both %4d  agreement %.3f" % (
        "all", totals[0], totals[1], totals[2], totals[2] / max(totals[0], totals[1], 1)))


if __name__ == "__main__":
    main()
