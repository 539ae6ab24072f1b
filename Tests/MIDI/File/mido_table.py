#!/usr/bin/python3
"""Prints what an independent reader (mido, without clipping) finds in a
Standard MIDI File: the format and per track whether it ends with its end of
track, then every note as "onset pitch channel duration" in time order (a
note-off ends the latest note-on of its key and channel). Exits 77 without
mido, 1 when mido refuses the file."""
import sys

try:
    import mido
except ImportError:
    sys.exit(77)

try:
    midi = mido.MidiFile(sys.argv[1])
except Exception as error:  # the reader's own refusal
    print("refused: %s" % error)
    sys.exit(1)

print("format %d tracks %d" % (midi.type, len(midi.tracks)))
notes = []
for number, track in enumerate(midi.tracks):
    ends = bool(track) and track[-1].type == "end_of_track"
    print("track %d ends %s" % (number, "yes" if ends else "no"))
    tick = 0
    sounding = {}
    for message in track:
        tick += message.time
        if message.type == "note_on" and message.velocity > 0:
            sounding.setdefault((message.channel, message.note), []).append(tick)
        elif message.type in ("note_on", "note_off"):
            started = sounding.get((message.channel, message.note))
            if started:
                onset = started.pop()
                notes.append((onset, message.note, message.channel, tick - onset))
for note in sorted(notes):
    print("%d %d %d %d" % note)
