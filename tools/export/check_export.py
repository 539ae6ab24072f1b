#!/usr/bin/python3
"""End-to-end check of melvane-export: the sample score's MIDI file as an
independent reader (mido) sees it, and a damaged score that writes nothing.

check_export.py TOOL SCORE.lnf WORKDIR
Exits 77 (skipped) when mido is not installed."""
import os
import subprocess
import sys

try:
    import mido
except ImportError:
    print("python3-mido is not installed: skipped")
    sys.exit(77)

tool, score, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)


def notes(path):
    """(onset, pitch, channel) of every struck note, in time order."""
    found = []
    for track in mido.MidiFile(path).tracks:
        tick = 0
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                found.append((tick, message.note, message.channel))
        assert track and track[-1].type == "end_of_track", "a track does not end with its end of track"
    return sorted(found)


failures = []
for args in ([], ["--format", "0"], ["--written"]):
    out = os.path.join(work, "minuet%s.mid" % "".join(args).replace("-", "_"))
    if os.path.exists(out):
        os.remove(out)
    result = subprocess.run([tool, score, out] + args, capture_output=True, text=True)
    if result.returncode != 0:
        failures.append("%s: exit %d: %s" % (args, result.returncode, result.stderr))
        continue
    played = notes(out)
    # The sample: 40 columns of 3/4, two staves of three quarters each.
    if len(played) != 240:
        failures.append("%s: %d notes, not 240" % (args, len(played)))
    first = [(t, p) for t, p, _ in played if t < 360]
    if first != [(0, 43), (0, 64), (120, 47), (120, 66), (240, 50), (240, 67)]:
        failures.append("%s: first measure %s" % (args, first))
    if mido.MidiFile(out).type != (0 if "0" in args else 1):
        failures.append("%s: wrong format" % args)

# A damaged score: a non-zero exit, and the file already there is left alone.
damaged = os.path.join(work, "damaged.lnf")
with open(damaged, "wb") as handle:
    handle.write(b"not a score file")
kept = os.path.join(work, "kept.mid")
with open(kept, "wb") as handle:
    handle.write(b"old")
result = subprocess.run([tool, damaged, kept], capture_output=True, text=True)
if result.returncode == 0:
    failures.append("damaged score: exit 0")
with open(kept, "rb") as handle:
    if handle.read() != b"old":
        failures.append("damaged score: the old file changed")
missing = os.path.join(work, "never.mid")
subprocess.run([tool, damaged, missing], capture_output=True)
if os.path.exists(missing):
    failures.append("damaged score: a file was written")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
