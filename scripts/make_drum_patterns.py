#!/usr/bin/python3
"""Writes the built-in drum patterns, one ".jxd" file each (little-endian:
"JXDP", version 1, category, beats, measures, event count, then 9-byte
records of measure, beat, offset, key, length and velocity), and the Qt
resource list that puts them under ":/drum_patterns".

usage: make_drum_patterns.py OUTPUT_FOLDER"""
import os
import struct
import sys

KICK, SIDE, SNARE, CLAP, HAT, PEDAL, OPEN_HAT = 36, 37, 38, 39, 42, 44, 46
LOW_TOM, MID_TOM, HIGH_TOM, CRASH, RIDE, BELL = 45, 47, 50, 49, 51, 53
TAMBOURINE, COWBELL, HIGH_BONGO, LOW_BONGO = 54, 56, 60, 61
MUTE_CONGA, OPEN_CONGA, LOW_CONGA, HIGH_TIMBALE, LOW_TIMBALE = 62, 63, 64, 65, 66
CABASA, MARACAS, SHORT_WHISTLE, GUIRO, CLAVES = 69, 70, 71, 73, 75
HIGH_WOOD, LOW_WOOD, MUTE_CUICA, OPEN_CUICA = 76, 77, 78, 79


class Pattern:
    def __init__(self, category, beats, measures):
        self.category, self.beats, self.measures = category, beats, measures
        self.events = []

    def hit(self, measure, beat, offset, key, length=250, velocity=90):
        self.events.append((measure, beat, offset, key, length, velocity))

    def each(self, keys_at, velocity=90, length=250, measures=None):
        """keys_at: [(beat, offset, key)] played in every measure."""
        for m in range(self.measures) if measures is None else measures:
            for beat, offset, key in keys_at:
                if beat < self.beats:
                    self.hit(m, beat, offset, key, length, velocity)

    def sorted_events(self):
        return sorted(self.events, key=lambda e: (e[0], e[1], e[2], e[3]))


def grid(beats, step, key, skip=()):
    """A stroke every `step` thousandths of a beat over the measure."""
    out = []
    for beat in range(beats):
        for offset in range(0, 1000, step):
            if (beat, offset) not in skip:
                out.append((beat, offset, key))
    return out


def backbeat(beats):
    return [(b, 0, SNARE) for b in range(1, beats, 2)]


def downbeats(beats):
    return [(b, 0, KICK) for b in range(0, beats, 2)]


# ---- Grooves by style ---------------------------------------------------------------

def rock(p, step=500, hat=HAT):
    p.each(grid(p.beats, step, hat), 70, 200)
    p.each(downbeats(p.beats) + [(p.beats - 2, 500, KICK)], 110)
    p.each(backbeat(p.beats), 105)


def shuffle(p, hat=HAT):
    p.each([(b, o, hat) for b in range(p.beats) for o in (0, 667)], 75, 300)
    p.each(downbeats(p.beats), 105)
    p.each(backbeat(p.beats), 100)


def swing(p, cymbal=RIDE):
    p.each([(b, 0, cymbal) for b in range(p.beats)], 85, 500)
    p.each([(b, 667, cymbal) for b in range(1, p.beats, 2)], 70, 300)
    p.each([(b, 0, PEDAL) for b in range(1, p.beats, 2)], 80, 250)


def ballad(p):
    p.each(grid(p.beats, 500, HAT), 60, 300)
    p.each([(0, 0, KICK), (p.beats // 2, 500, KICK)], 95, 400)
    p.each([(b, 0, SIDE) for b in range(1, p.beats, 2)], 80, 300)


def funk(p):
    p.each(grid(p.beats, 250, HAT, skip={(1, 750), (3, 750)}), 65, 120)
    p.each([(0, 0, KICK), (0, 750, KICK), (2, 500, KICK)], 110)
    p.each(backbeat(p.beats) + [(3, 750, SNARE)], 100)


def disco(p):
    p.each([(b, 500, OPEN_HAT) for b in range(p.beats)], 80, 250)
    p.each([(b, 0, HAT) for b in range(p.beats)], 65, 200)
    p.each([(b, 0, KICK) for b in range(p.beats)], 110)
    p.each(backbeat(p.beats), 100)


def latin(p):
    p.each([(0, 0, CLAVES), (0, 750, CLAVES), (1, 500, CLAVES), (2, 500, CLAVES), (3, 0, CLAVES)], 90, 200)
    p.each([(b, o, MUTE_CONGA) for b in range(p.beats) for o in (0, 500)], 75, 200)
    p.each([(1, 750, OPEN_CONGA), (3, 500, OPEN_CONGA)], 95, 250)
    p.each([(0, 0, KICK), (2, 0, KICK)], 95)


def samba(p, lead=HIGH_WOOD):
    p.each(grid(p.beats, 250, TAMBOURINE), 70, 120)
    p.each([(b, 750, KICK) for b in range(p.beats)] + [(b, 0, KICK) for b in range(p.beats)], 100)
    p.each([(1, 500, lead), (3, 250, lead)], 95, 200)


def country(p):
    p.each([(b, o, HAT) for b in range(p.beats) for o in (0, 500)], 70, 200)
    p.each([(b, 0, KICK) for b in range(0, p.beats, 2)], 100)
    p.each([(b, 0, SIDE) for b in range(1, p.beats, 2)], 95)


def waltz(p):
    p.each([(0, 0, KICK)], 105, 500)
    p.each([(b, 0, SNARE) for b in range(1, p.beats)], 80, 300)
    p.each([(b, 0, HAT) for b in range(p.beats)], 65, 300)


def triplets(p, key=SNARE):
    p.each([(b, o, key) for b in range(p.beats) for o in (0, 333, 667)], 80, 300)
    p.each([(0, 0, KICK)], 105)


def hiphop(p):
    p.each(grid(p.beats, 500, HAT), 70, 200)
    p.each([(0, 0, KICK), (1, 750, KICK), (2, 500, KICK)], 115)
    p.each([(b, 0, CLAP) for b in range(1, p.beats, 2)], 105)


def fill(p):
    toms = [HIGH_TOM, HIGH_TOM, MID_TOM, MID_TOM, LOW_TOM, LOW_TOM, LOW_TOM, KICK]
    for m in range(p.measures):
        for beat in range(p.beats):
            for i, offset in enumerate((0, 250, 500, 750)):
                p.hit(m, beat, offset, toms[(beat * 2 + i // 2) % len(toms)] if beat else SNARE, 200, 90 + 5 * i)
    p.hit(p.measures - 1, p.beats - 1, 750, CRASH, 1000, 120)


def intro(p, count):
    for m in range(p.measures):
        for beat in range(p.beats):
            p.hit(m, beat, 0, HIGH_WOOD if beat else LOW_WOOD, 1000, 85)
            for extra in range(count):
                p.hit(m, beat, 500, HAT, 250, 60 + extra)


def click(p, divisi=False, downbeat=False):
    for beat in range(p.beats):
        p.hit(0, beat, 0, LOW_WOOD if downbeat and beat == 0 else HIGH_WOOD, 1000, 85)
        if divisi:
            p.hit(0, beat, 500, HIGH_WOOD, 500, 60)


def train(p):
    p.each(grid(p.beats, 250, SNARE), 60, 150)
    p.each([(b, 0, KICK) for b in range(0, p.beats, 2)], 95)


def offbeat(p, key=RIDE):
    p.each([(b, 500, key) for b in range(p.beats)], 85, 300)
    p.each([(0, 0, KICK), (2, 0, KICK)], 100)
    p.each(backbeat(p.beats), 95)


# ---- The set ------------------------------------------------------------------------
# name: (category, beats, measures, groove)
PATTERNS = {
    "12 Bar w 16ths": (4, 4, 2, lambda p: rock(p, 250)),
    "2-Step": (22, 4, 1, country),
    "3 And 4 And": (0, 4, 1, rock),
    "4 Bar w 4ths #1": (1, 4, 4, lambda p: rock(p, 1000)),
    "4 Bar w 4ths #2": (1, 4, 4, lambda p: rock(p, 1000, RIDE)),
    "50 Ways": (1, 4, 2, lambda p: rock(p, 250)),
    "6 Bar w 8ths": (0, 4, 6, rock),
    "8 Bar Shuffle": (4, 4, 8, shuffle),
    "Ballad": (1, 4, 1, ballad),
    "Ballad Basic": (1, 4, 1, ballad),
    "Ballad groove #1": (1, 4, 2, ballad),
    "Ballad groove #2": (1, 4, 2, lambda p: rock(p, 500, RIDE)),
    "Ballad groove #3": (3, 4, 2, ballad),
    "Ballad groove #4": (3, 4, 2, lambda p: rock(p, 250)),
    "Ballad Intro": (1, 4, 1, lambda p: intro(p, 1)),
    "Ballad power groove": (0, 4, 2, rock),
    "Ballad Salad": (3, 4, 2, ballad),
    "Bassa Nova 1": (9, 4, 2, latin),
    "Batucada Samba": (10, 4, 2, samba),
    "Blues #1": (4, 4, 1, shuffle),
    "Blues #2": (4, 4, 2, lambda p: shuffle(p, RIDE)),
    "Carnivale!": (10, 4, 2, lambda p: samba(p, HIGH_BONGO)),
    "Chunka": (3, 4, 1, offbeat),
    "Click 2_4": (0, 2, 1, click),
    "Click 2_4 with divisi": (0, 2, 1, lambda p: click(p, divisi=True)),
    "Click 3_4 with divisi": (0, 3, 1, lambda p: click(p, divisi=True)),
    "Click 4_4 with divisi": (0, 4, 1, lambda p: click(p, divisi=True)),
    "Click 4_4 with downbeat": (0, 4, 1, lambda p: click(p, downbeat=True)),
    "Conga Songo": (21, 4, 2, latin),
    "Cool Ride": (17, 4, 1, swing),
    "Country Shuffle": (11, 4, 1, shuffle),
    "Country Two And": (11, 4, 1, country),
    "Cuica Samba": (10, 4, 2, lambda p: samba(p, OPEN_CUICA)),
    "Disco 12": (6, 4, 2, disco),
    "Disco Down": (6, 4, 1, disco),
    "Dotted Ride": (7, 4, 1, swing),
    "Double Metal": (0, 4, 1, lambda p: rock(p, 250, RIDE)),
    "Double Time": (0, 4, 1, lambda p: rock(p, 250)),
    "Down Town": (3, 4, 2, funk),
    "Drivin' Groove": (0, 4, 2, rock),
    "Easy Swing": (17, 4, 1, swing),
    "Eighth Triplets": (7, 4, 1, lambda p: triplets(p, HAT)),
    "Four And": (0, 4, 1, lambda p: rock(p, 500, OPEN_HAT)),
    "Foxy Trot": (13, 4, 1, swing),
    "Funk 'n Drive": (18, 4, 1, funk),
    "Half Time Funk": (18, 4, 2, funk),
    "Hard Rockin 16ths": (0, 4, 1, lambda p: rock(p, 250)),
    "HiHat Ka-Chunk": (3, 4, 1, lambda p: offbeat(p, OPEN_HAT)),
    "HipHop": (18, 4, 2, hiphop),
    "Intro #1": (1, 4, 1, lambda p: intro(p, 0)),
    "Intro #2": (1, 4, 2, lambda p: intro(p, 1)),
    "Intro #3": (1, 4, 4, lambda p: intro(p, 0)),
    "Jazz Waltz": (23, 3, 2, lambda p: (swing(p), p.each([(0, 0, KICK)], 90))),
    "Laid Back": (1, 4, 1, ballad),
    "Laid Back Country": (22, 4, 1, country),
    "Mambo": (14, 4, 2, latin),
    "Mo' Town Yo' Town": (3, 4, 1, lambda p: (rock(p), p.each([(b, 0, TAMBOURINE) for b in range(p.beats)], 70))),
    "Moving Triple": (23, 3, 1, waltz),
    "New Country Beat": (22, 4, 2, country),
    "New Skiffle": (11, 4, 1, train),
    "Offbeat Cymbal": (8, 4, 1, offbeat),
    "One And Ah": (8, 4, 1, lambda p: triplets(p, RIDE)),
    "One Two 3": (23, 3, 1, waltz),
    "Push Feel": (8, 4, 2, funk),
    "Quad Time": (20, 4, 1, lambda p: rock(p, 250)),
    "Quarter Cows": (20, 4, 1, lambda p: (disco(p), p.each([(b, 0, COWBELL) for b in range(p.beats)], 80))),
    "Quarter Triplets": (7, 4, 1, lambda p: triplets(p, RIDE)),
    "Ride Swing": (17, 4, 1, swing),
    "Ride with claps": (18, 4, 1, lambda p: (swing(p), p.each([(1, 0, CLAP), (3, 0, CLAP)], 95))),
    "Ride with claps and closeout": (18, 4, 2, lambda p: (swing(p), p.each([(1, 0, CLAP), (3, 0, CLAP)], 95),
                                                          p.hit(1, 3, 500, CRASH, 500, 115))),
    "Rock Fill #1": (0, 4, 1, fill),
    "Rock Fill #2": (0, 4, 2, fill),
    "Simple Shuffle": (4, 4, 1, shuffle),
    "Skiffle": (11, 4, 1, train),
    "Steady": (1, 4, 1, rock),
    "Steppin' Out": (13, 4, 1, swing),
    "Straight 16ths": (1, 4, 1, lambda p: rock(p, 250)),
    "Straight 2 and 4": (1, 4, 1, lambda p: rock(p, 1000)),
    "Straight 3": (23, 3, 1, waltz),
    "Straight 8ths": (0, 4, 1, rock),
    "Straight Country": (11, 4, 1, country),
    "Straight four": (6, 4, 1, disco),
    "Straight Shuffle": (4, 4, 1, shuffle),
    "Straight Swing": (17, 4, 1, swing),
    "Straightahead": (8, 4, 1, swing),
    "Super Funk": (18, 4, 2, funk),
    "Swing": (17, 4, 1, swing),
    "Swingin Hat": (7, 4, 1, lambda p: swing(p, HAT)),
    "Swingin'": (7, 4, 2, swing),
    "Take Three": (23, 3, 1, lambda p: triplets(p, RIDE)),
    "Three And": (23, 3, 1, lambda p: (waltz(p), p.each([(b, 500, HAT) for b in range(p.beats)], 60))),
    "Train brush": (22, 4, 1, train),
    "Triple 2and3": (13, 3, 1, waltz),
    "Triple Hi Hat": (13, 3, 1, lambda p: triplets(p, HAT)),
    "Triple Snare": (13, 3, 1, triplets),
    "Two Four": (9, 2, 1, lambda p: (p.each([(0, 0, KICK), (1, 0, SNARE), (0, 500, HAT), (1, 500, HAT)], 90))),
    "Walzin'": (23, 3, 2, waltz),
}


def click_given(p, keys):
    for beat, key in enumerate(keys):
        p.hit(0, beat, 0, key, 1000, 85)


def twelve_bar_closeout(p):
    # 12/8 blues: a ride on every beat, kick and snare on the big beats, and
    # a closing crash, kick and snare in the last measure.
    p.each([(b, 0, RIDE) for b in range(12)], 80, 500)
    p.each([(0, 0, KICK), (6, 0, KICK), (3, 0, SNARE), (9, 0, SNARE)], 100)
    p.hit(3, 10, 500, SNARE, 250, 110)
    p.hit(3, 11, 0, KICK, 500, 115)
    p.hit(3, 11, 0, CRASH, 1000, 120)


def five_on_the_floor(p):
    p.each([(b, 0, KICK) for b in range(5)], 110)
    p.each(grid(5, 250, HAT), 65, 120)
    p.each([(1, 0, SNARE), (3, 0, SNARE)], 100)
    p.events.sort(key=lambda e: (e[0], e[1], e[2], e[3]))
    p.events.pop()   # the last measure breathes before the turn


def jazzy_ride(p):
    p.each([(b, 0, RIDE) for b in range(8)], 85, 500)
    p.each([(b, 667, RIDE) for b in range(1, 8, 2)], 70, 300)
    p.each([(b, 0, PEDAL) for b in range(1, 8, 2)], 80, 250)


def sweet_16_cha_cha(p):
    p.each(grid(4, 250, GUIRO), 60, 120)
    p.each([(b, 0, COWBELL) for b in range(4)], 85, 250)
    p.each([(0, 0, KICK), (2, 0, KICK)], 100)
    p.each([(3, 0, HIGH_TIMBALE), (3, 500, HIGH_TIMBALE), (0, 500, LOW_TIMBALE)], 95)
    p.each([(0, 0, CLAVES), (0, 750, CLAVES), (1, 500, CLAVES), (2, 500, CLAVES), (3, 0, CLAVES)], 90, 200)
    for m in (3, 7, 11, 15):
        for offset, key in ((0, HIGH_TOM), (250, MID_TOM), (500, LOW_TOM)):
            p.hit(m, 2, offset, key, 250, 100)
    p.hit(0, 0, 0, CRASH, 1000, 110)
    p.hit(8, 0, 0, CRASH, 1000, 110)


# Rows whose header and events are fixed.
EXACT = {
    "Click 4_4": (0, 4, 1, lambda p: click_given(p, [77, 77, 77, 77])),
    "Click 3_4": (0, 3, 1, lambda p: click_given(p, [76, 77, 77])),
    "Click 6_8 (in 2)": (0, 6, 1, lambda p: (p.hit(0, 0, 0, 77, 3000, 85), p.hit(0, 3, 0, 77, 3000, 85))),
    "12 Bar w closeout": (0, 12, 4, twelve_bar_closeout),
    "Five on the Floor": (8, 5, 4, five_on_the_floor),
    "Jazzy Ride": (8, 8, 1, jazzy_ride),
    "Sweet 16 Cha-cha": (14, 4, 16, sweet_16_cha_cha),
}
EXPECTED_COUNTS = {"12 Bar w closeout": 67, "Five on the Floor": 107, "Jazzy Ride": 16, "Sweet 16 Cha-cha": 494}


def file_bytes(p):
    events = p.sorted_events()
    out = b"JXDP" + struct.pack("<HBHHI", 1, p.category, p.beats, p.measures, len(events))
    for measure, beat, offset, key, length, velocity in events:
        out += struct.pack("<HBHBHB", measure, beat, offset, key, length, velocity)
    return out


def main():
    folder = sys.argv[1]
    files = os.path.join(folder, "drum_patterns")
    os.makedirs(files, exist_ok=True)
    rows = dict(PATTERNS)
    rows.update(EXACT)
    assert len(rows) == 104, len(rows)
    entries = []
    for name in sorted(rows):
        category, beats, measures, groove = rows[name]
        pattern = Pattern(category, beats, measures)
        groove(pattern)
        if name in EXPECTED_COUNTS:
            assert len(pattern.events) == EXPECTED_COUNTS[name], (name, len(pattern.events))
        for measure, beat, *_ in pattern.events:
            assert measure < measures and beat < beats, name
        with open(os.path.join(files, name + ".jxd"), "wb") as out:
            out.write(file_bytes(pattern))
        entries.append(name + ".jxd")
    with open(os.path.join(folder, "DrumPatterns.qrc"), "w", encoding="utf-8") as qrc:
        qrc.write('<RCC>\n  <qresource prefix="/">\n')
        for entry in entries:
            escaped = entry.replace("&", "&amp;").replace("'", "&apos;")
            qrc.write('    <file>drum_patterns/%s</file>\n' % escaped)
        qrc.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
