#!/usr/bin/python3
"""The MIDI files melvane-export writes from the small MusicXML files in
fixtures/, read by an independent reader (mido) and held against what each
score says, written out by hand below: every note (onset, key, channel,
length), the programs, the tempo map, the time signatures with their
clicks and the track names; and the WAV file of the tempo fixture, whose
sound lasts as long as its tempo says.

check_fixtures.py TOOL FIXTURES WORKDIR
Exits 77 (skipped) when mido is not installed."""
import array
import os
import struct
import subprocess
import sys
import wave

try:
    import mido
except ImportError:
    print("python3-mido is not installed: skipped")
    sys.exit(77)

tool, fixtures, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)

Q = 120  # ticks per quarter
DEFAULT_TEMPO = 600000  # quarter = 100, the score's default
# (tick, numerator, denominator, MIDI clocks a click): 24 to the quarter,
# the click on the beat, the dotted beat in 6/8.
FOUR_FOUR = [(0, 4, 4, 24)]


def run(notes, **rest):
    """Notes as (onset, key, channel, length), in time order."""
    expected = {"programs": {0: 73}, "tempo": [(0, DEFAULT_TEMPO)], "meters": FOUR_FOUR,
                "names": ["", "Flute"]}
    expected.update(rest)
    expected["notes"] = sorted(notes)
    return expected


def line(start, keys, length=Q, channel=0):
    """Notes of equal length one after the other."""
    return [(start + i * length, key, channel, length) for i, key in enumerate(keys)]


SCALE = [72, 74, 76, 77, 79, 81, 83, 84]
C, D, E, F, G = 72, 74, 76, 77, 79
W = 4 * Q
EXPECTED = {
    # quarter = 60 at the start holds over the default tempo.
    "tempo-start": run(line(0, SCALE), tempo=[(0, 1000000)]),
    # quarter = 120, then the dotted quarter takes the quarter's pace: 180.
    "tempo-equation": run(line(0, SCALE), tempo=[(0, 500000), (W, 333333)]),
    # Adagio at the 72 its sound asks for; quarter = the dotted quarter, no
    # number: 48; words that are no tempo word at their sound's 96; the
    # measure's own sound of 120.
    "tempo-words": run(line(0, SCALE, 2 * Q), tempo=[(0, 833333), (W, 1250000), (2 * W, 625000), (3 * W, 500000)]),
    # The drums on channel 10 with their own keys, the flute on the third
    # channel its part asks for.
    "drums-melody": run(line(0, [C, E], 2 * Q, 2) + line(0, [36, 38, 36, 38], Q, 9),
                        programs={2: 73, 9: 0}, names=["", "Flute", "Drums"]),
    # Three passes of a section from the start, of sections inside the
    # piece, and of a section with endings for passes 1-2 and 3.
    "repeat-from-start": run(line(0, [C, D] * 3 + [E], W)),
    "repeat-sections": run(line(0, [C] + [D, E] * 3 + [F, F, G], W)),
    "repeat-endings": run(line(0, [C, D, C, D, C, E, F], W)),
    # A one-beat pickup and a last measure of three beats.
    "pickup": run(line(0, [67, 72, 74, 76, 77]) + [(5 * Q, G, 0, 3 * Q)]),
    "meters": run(line(0, [C, D, E]) + [(3 * Q, F, 0, 3 * Q)] + line(6 * Q, [G, 81, 83, 81, G, F], Q // 2)
                  + [(9 * Q, E, 0, 3 * Q // 2), (21 * Q // 2, C, 0, 3 * Q // 2)],
                  meters=[(0, 3, 4, 24), (6 * Q, 6, 8, 36)]),
    # Chords over both staves of a piano keep every key.
    "cross-staff": run([(0, 72, 0, 2 * Q), (0, 55, 0, 2 * Q), (2 * Q, 76, 0, 2 * Q), (2 * Q, 60, 0, 2 * Q),
                        (2 * Q, 48, 0, 2 * Q), (0, 36, 0, W)],
                       programs={0: 0}, names=["", "Piano", "Piano"]),
}


def check_chunks(path):
    """The file's chunks as a strict reader sees them: the header's count of
    tracks, each length inside the file, nothing after the last."""
    with open(path, "rb") as handle:
        data = handle.read()
    assert data[:4] == b"MThd" and struct.unpack(">I", data[4:8])[0] == 6, "no header chunk"
    count = struct.unpack(">H", data[10:12])[0]
    at = 14
    for _ in range(count):
        assert data[at:at + 4] == b"MTrk", "a track chunk is missing"
        length = struct.unpack(">I", data[at + 4:at + 8])[0]
        at += 8 + length
        assert at <= len(data), "a track runs past the end of the file"
    assert at == len(data), "bytes after the last track"


def read(path):
    check_chunks(path)
    midi = mido.MidiFile(path, clip=False)
    assert midi.ticks_per_beat == Q, "division %d" % midi.ticks_per_beat
    found = {"notes": [], "programs": {}, "tempo": [], "meters": [], "names": []}
    for track in midi.tracks:
        tick = 0
        sounding = {}
        name = ""
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                assert (message.channel, message.note) not in sounding, "a note struck twice at %d" % tick
                sounding[(message.channel, message.note)] = tick
            elif message.type in ("note_off", "note_on"):
                start = sounding.pop((message.channel, message.note))
                found["notes"].append((start, message.note, message.channel, tick - start))
            elif message.type == "program_change":
                found["programs"][message.channel] = message.program
            elif message.type == "set_tempo" and (not found["tempo"] or found["tempo"][-1][1] != message.tempo):
                found["tempo"].append((tick, message.tempo))
            elif message.type == "time_signature":
                found["meters"].append((tick, message.numerator, message.denominator, message.clocks_per_click))
            elif message.type == "track_name":
                name = message.name
        assert not sounding, "notes without their end"
        assert track and track[-1].type == "end_of_track", "a track does not end with its end of track"
        found["names"].append(name)
    found["notes"].sort()
    return found


def sounding_length(path):
    """Seconds until the last 10 ms that sound at a quarter of the loudest."""
    with wave.open(path) as handle:
        rate, channels = handle.getframerate(), handle.getnchannels()
        samples = array.array("h", handle.readframes(handle.getnframes()))
    block = rate // 100 * channels
    envelope = [max(map(abs, samples[i:i + block]), default=0) for i in range(0, len(samples), block)]
    loudest = max(envelope)
    return (max(i for i, level in enumerate(envelope) if level * 4 >= loudest) + 1) / 100


failures = []
failed = set()
for name, expected in EXPECTED.items():
    source = os.path.join(fixtures, name + ".musicxml")
    out = os.path.join(work, name + ".mid")
    result = subprocess.run([tool, source, out], capture_output=True, text=True)
    if result.returncode != 0:
        failures.append("%s: exit %d: %s" % (name, result.returncode, result.stderr))
        failed.add(name)
        continue
    try:
        found = read(out)
    except (AssertionError, KeyError, OSError, ValueError, EOFError) as error:
        failures.append("%s: %r" % (name, error))
        failed.add(name)
        continue
    for key, value in expected.items():
        if found[key] != value:
            failures.append("%s: %s\n  found    %s\n  expected %s" % (name, key, found[key], value))
            failed.add(name)

wav = os.path.join(work, "tempo-start.wav")
result = subprocess.run([tool, os.path.join(fixtures, "tempo-start.musicxml"), wav], capture_output=True, text=True)
if result.returncode != 0:
    failures.append("tempo-start.wav: exit %d: %s" % (result.returncode, result.stderr))
    failed.add("tempo-start.wav")
elif abs(sounding_length(wav) - 8.0) > 0.05:
    # Eight quarters at 60.
    failures.append("tempo-start.wav sounds %.2f s, not 8 s" % sounding_length(wav))
    failed.add("tempo-start.wav")

for failure in failures:
    print(failure)
print("%d passed, %d failed" % (len(EXPECTED) + 1 - len(failed), len(failed)))
sys.exit(1 if failures else 0)
