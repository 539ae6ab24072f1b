"""A seeded generator of short random scores.

The model is engraver-neutral: the MEI and LilyPond writers turn it into input
files, and the truth builder walks it again to name what each engraved symbol
is. Every element that becomes a symbol on the page carries an id, which both
writers pass to the engraver so that the symbol can be found in its output.
"""
from dataclasses import dataclass, field
from fractions import Fraction
import random

from .page_style import draw_style

STEPS = "CDEFGAB"
# Diatonic number (octave * 7 + step) of each clef's middle line.
CLEF_MIDDLE = {"G2": 4 * 7 + 6, "F4": 3 * 7 + 1, "C3": 4 * 7 + 0, "C4": 3 * 7 + 5, "perc": 4 * 7 + 6}
SHARP_ORDER = "FCGDAEB"
FLAT_ORDER = "BEADGCF"
METERS = {"2/4": (2, 4, None), "3/4": (3, 4, None), "4/4": (4, 4, None), "6/8": (6, 8, None),
          "12/8": (12, 8, None), "C": (4, 4, "common"), "C|": (2, 2, "cut"),
          "9/8": (9, 8, None), "5/4": (5, 4, None), "3/2": (3, 2, None), "5/8": (5, 8, None), "7/8": (7, 8, None)}
# The meters of the first levels; the wide level draws the uncommon and
# compound ones as well.
FIRST_METERS = ["2/4", "3/4", "4/4", "6/8", "12/8", "C", "C|"]
WIDE_METERS = list(METERS)
COMPOUND_METERS = ("6/8", "9/8", "12/8")
DYNAMICS = ["pp", "p", "mp", "mf", "f", "ff", "sf", "fp"]
ARTICULATIONS = ["stacc", "acc", "ten", "marc", "stacciss"]
TEMPO_WORDS = ["Allegro", "Andante", "Moderato", "Adagio", "Presto", "Lento", "Allegretto"]
CHORD_SYMBOLS = ["C", "Dm", "G7", "F", "Am", "Bb", "E7", "Cmaj7", "D", "Gm"]
SYLLABLES = ["la", "mi", "do", "re", "so", "ti", "fa", "lu", "na", "ve"]
TITLE_WORDS = ["Little", "Study", "Song", "Dance", "Air", "Piece", "Evening", "Morning", "March", "Theme"]
# Expression words of the wide level, none of them a word a recognizer
# reads as a tempo change or a crescendo line.
EXPRESSION_WORDS = ["dolce", "espressivo", "cantabile", "legato", "leggiero", "sostenuto", "con moto",
                    "tranquillo", "grazioso", "semplice"]


@dataclass
class Pitch:
    step: str      # C..B
    octave: int
    alter: int     # -2..2, sounding alteration
    shown: bool = False   # an accidental is printed

    def name(self, octave_shift=0):
        return self.step + {-2: "bb", -1: "b", 0: "", 1: "#", 2: "##"}[self.alter] + str(self.octave + octave_shift)


@dataclass
class Event:
    """A note, chord, rest or grace note of one voice."""
    id: str
    kind: str                    # note, chord, rest, grace
    base: int                    # 1, 2, 4, 8, 16, 32
    dots: int = 0
    pitches: list = field(default_factory=list)
    onset: Fraction = Fraction(0)
    duration: Fraction = Fraction(0)   # sounding, after tuplet scaling
    tuplet: str = ""             # id of the tuplet group it belongs to
    beam: str = ""               # id of the beam group
    tie_to: str = ""             # id of the tie element that starts here
    artic: str = ""
    artic_id: str = ""
    lyric: str = ""
    lyric_id: str = ""
    clef_before: str = ""        # mid-measure clef change printed before the event
    clef_id: str = ""
    arpeggio_id: str = ""
    trill_id: str = ""
    cross_staff: int = 0         # drawn on this staff when not 0


@dataclass
class Spanner:
    id: str
    kind: str                    # slur, tie, hairpin, pedal, ottava
    staff: int
    start: str                   # event ids
    end: str = ""
    value: str = ""              # cres/dim, down/up, 8va


@dataclass
class Mark:
    """A symbol bound to one event: dynamics, tempo words, chord symbol, segno, coda."""
    id: str
    kind: str
    staff: int
    event: str
    value: str


@dataclass
class Tuplet:
    id: str
    num: int
    numbase: int
    # Whether a bracket is drawn; None leaves it to the engraver (the first
    # levels: Verovio told to hide it, LilyPond's own choice).
    bracket: bool = None
    parent: str = ""             # the tuplet it is nested in


@dataclass
class Measure:
    index: int                   # 1-based, one per engraved measure
    length: Fraction
    meter: str = ""              # printed change, "" when none
    key: int = None              # printed change in fifths, None when none
    clefs: dict = field(default_factory=dict)   # staff -> clef printed at the start
    voices: dict = field(default_factory=dict)  # staff -> list of events (voice 1)
    multirest: int = 0           # count of whole-measure rests shown as one
    rest_id: str = ""            # id of the measure or multi-measure rest, or of the measure-repeat sign
    simile: bool = False         # a measure-repeat sign: the previous measure again
    repeat_start: bool = False
    repeat_end: bool = False
    ending: int = 0              # 1 or 2 for the measures under an ending
    ending_id: str = ""
    tuplets: list = field(default_factory=list)
    spanners: list = field(default_factory=list)
    marks: list = field(default_factory=list)
    barline_id: str = ""


@dataclass
class Score:
    seed: int
    level: str
    layout: str                  # single, grand, duo
    staves: int
    title: str
    meter: str
    key: int
    clefs: dict
    measures: list
    # Measures per system when the score sets its own line breaks (the
    # last system then holds what is left); 0 lets the engraver break.
    system_measures: int = 0
    # How the page is set (page_style.py): staff space in millimetres
    # (None: the engraver's own), paper, part names by staff (0 names a
    # grand staff), composer line, whether any text (measure numbers too)
    # is printed.
    space_mm: float = None
    paper: str = "a4"
    names: dict = field(default_factory=dict)
    composer: str = ""
    text: bool = True
    slurs: bool = True


# Keys of the "staves" level: five to seven flats or sharps, whose flats
# and sharps stand close enough to pass for barlines.
CROWDED_KEYS = [-7, -6, -5, 5, 6, 7]


class ScoreGenerator:
    """Builds one random score from a seed; basic scores have one staff, no
    spanners and no text. "staves" scores are full ones made to try stave
    and barline detection: keys of five to seven flats or sharps, measures
    crowded with stems (beamed sixteenths beside half notes), line breaks of
    their own that leave one measure on the last system and, in grand
    staves, final barlines drawn through each stave apart."""

    def __init__(self, seed, level="full", part="train", force=None):
        self.rng = random.Random(seed)
        self.seed = seed
        self.level = level
        # The split the score is made for: it bounds the wide level's staff sizes.
        self.part = part
        self.force = force
        self.next_id = 0

    def new_id(self, prefix):
        self.next_id += 1
        return "%s%d" % (prefix, self.next_id)

    def generate(self, measure_count=None):
        r = self.rng
        # "simile" scores are full ones with measure-repeat signs as well.
        full = self.level in ("full", "simile", "staves", "wide")
        crowded = self.level == "staves"
        wide = self.wide = self.level == "wide"
        meters = WIDE_METERS if wide else FIRST_METERS
        layout = r.choice(["single", "grand", "grand", "duo"]) if full else "single"
        staves = 1 if layout == "single" else 2
        if layout == "grand":
            clefs = {1: "G2", 2: "F4"}
        elif layout == "duo":
            clefs = {1: r.choice(["G2", "C3"]), 2: r.choice(["F4", "C4", "perc"])}
        else:
            clefs = {1: r.choice(["G2", "G2", "F4", "C3", "C4", "perc"])}
        meter = r.choice(meters)
        key = r.randint(-7, 7)
        count = measure_count or r.randint(8, 48)
        words = r.sample(TITLE_WORDS, 2)
        score = Score(self.seed, self.level, layout, staves, " ".join(words), meter, key, dict(clefs), [])
        if wide:
            draw_style(score, self.seed, self.part, self.force)
        self.score = score
        if crowded:
            # Short measures keep the crowded systems within the page's
            # width; a page of systems and one measure more.
            meter = score.meter = r.choice(["2/4", "3/4", "6/8"])
            key = score.key = r.choice(CROWDED_KEYS)
            score.system_measures = 4 if meter == "2/4" else 3
            count = measure_count or score.system_measures * r.randint(2, 4 if staves == 2 else 6) + 1
        current_meter, current_key, current_clefs = meter, key, dict(clefs)
        in_ending = 0
        for index in range(1, count + 1):
            m = Measure(index, self._length(current_meter))
            self._meter = current_meter
            if index > 1 and r.random() < 0.08:
                current_meter = r.choice([x for x in meters if x != current_meter])
                m.meter = current_meter
                m.length = self._length(current_meter)
                self._meter = current_meter
            if index > 1 and r.random() < 0.06:
                current_key = r.choice([k for k in (CROWDED_KEYS if crowded else range(-7, 8)) if k != current_key])
                m.key = current_key
            self._current_key = current_key
            self._clefs = current_clefs
            for s in range(1, staves + 1):
                if index > 1 and current_clefs[s] != "perc" and r.random() < 0.05:
                    current_clefs[s] = r.choice([c for c in ("G2", "F4", "C3", "C4") if c != current_clefs[s]])
                    m.clefs[s] = current_clefs[s]
            if full and index > 1 and index < count and r.random() < 0.05 and not m.meter and m.key is None and not m.clefs:
                m.multirest = r.randint(2, 6)
                m.rest_id = self.new_id("mr")
            elif (self.level == "simile" and index > 1 and score.measures[-1].voices and not m.meter
                  and m.key is None and not m.clefs and r.random() < 0.3):
                m.simile = True
                m.rest_id = self.new_id("rp")
            elif r.random() < 0.04:
                m.multirest = 1
                m.rest_id = self.new_id("mr")
            else:
                for s in range(1, staves + 1):
                    m.voices[s] = self._fill(m, s, current_clefs, current_key, full)
            if full:
                self._decorate(m, index, count, staves, in_ending)
                in_ending = m.ending if m.ending == 1 else 0
            if full and layout == "grand" and m.voices:
                self._cross_staff(m, current_clefs[2])
            m.barline_id = self.new_id("bl")
            score.measures.append(m)
        if full:
            self._spanners(score)
        return score

    # How often each written value is drawn; crowded measures are mostly
    # beamed sixteenths, with half notes whose stems cross the stave.
    WEIGHTS = {1: 1, 2: 3, 4: 6, 8: 6, 16: 3, 32: 1}
    CROWDED_WEIGHTS = {1: 0, 2: 4, 4: 1, 8: 2, 16: 10, 32: 1}

    @staticmethod
    def _length(meter):
        n, d, _ = METERS[meter]
        return Fraction(n, d)

    def _beat(self, m):
        if self.level == "wide":
            return Fraction(3, 8) if self._meter in COMPOUND_METERS else Fraction(1, 4)
        return Fraction(3, 8) if m.length.denominator == 8 else Fraction(1, 4)

    def _fill(self, m, staff, clefs, key, full):
        r = self.rng
        events = []
        onset = Fraction(0)
        beat = self._beat(m)
        clef = clefs[staff]
        clef_changed = False
        while onset < m.length:
            remaining = m.length - onset
            if self.wide and r.random() < 0.07:
                placed = self._wide_tuplet(m, onset, remaining, clef, key, events)
                if placed:
                    onset += placed
                    continue
            if full and onset % Fraction(1, 4) == 0 and remaining >= Fraction(1, 4) and r.random() < 0.08:
                num, base = r.choice([(3, 8), (5, 16), (6, 16)])
                tup = Tuplet(self.new_id("tu"), num, {3: 2, 5: 4, 6: 4}[num])
                m.tuplets.append(tup)
                beam = self.new_id("bm")
                for i in range(num):
                    e = self._event(base, 0, onset, Fraction(1, 4) / num, clef, key, full, allow_rest=i > 0)
                    e.tuplet = tup.id
                    e.beam = beam if e.kind != "rest" else ""
                    events.append(e)
                    onset += e.duration
                continue
            choices = []
            for base in (1, 2, 4, 8, 16, 32):
                for dots in (0, 1):
                    d = Fraction(1, base) * (Fraction(3, 2) if dots else 1)
                    if d > remaining:
                        continue
                    unit = min(d, beat) if base >= 4 or dots else beat
                    if onset % min(unit, Fraction(1, base)) != 0:
                        continue
                    if base == 32 and dots:
                        continue
                    weights = (self.CROWDED_WEIGHTS if self.level == "staves" else self.WEIGHTS)
                    weight = weights[base] * (0.4 if dots else 1)
                    choices.append((weight, base, dots, d))
            if not choices:
                raise AssertionError("measure cannot be filled at %s" % onset)
            total = sum(c[0] for c in choices)
            pick = r.random() * total
            for weight, base, dots, d in choices:
                pick -= weight
                if pick <= 0:
                    break
            if full and not clef_changed and onset > 0 and clef != "perc" and r.random() < 0.03:
                clef = r.choice([c for c in ("G2", "F4", "C3", "C4") if c != clef])
                clefs[staff] = clef
                clef_changed = True
                change = (clef, self.new_id("cl"))
            else:
                change = None
            # No grace note opens the piece: an engraver would set it before the clef.
            if full and base >= 4 and (m.index > 1 or onset > 0) and r.random() < 0.05:
                g = self._event(8 if r.random() < 0.5 else 16, 0, onset, Fraction(0), clef, key, full, allow_rest=False)
                g.kind = "grace"
                g.pitches = g.pitches[:1]
                events.append(g)
                if change:
                    g.clef_before, g.clef_id = change
                    change = None
            e = self._event(base, dots, onset, d, clef, key, full)
            if change:
                e.clef_before, e.clef_id = change
            events.append(e)
            onset += d
        self._beams(events, beat)
        self._accidentals(events, key)
        return events

    # The wide level's tuplets: (number, written value, span in whole
    # notes, beamed, bracket). Triplets of every value over a beamed group
    # with and without a bracket and over unbeamed notes, quintuplets and
    # sextuplets; "nested" is a quarter triplet with an eighth triplet
    # in one of its places.
    TUPLET_FORMS = [(3, 8, Fraction(1, 4), True, False), (3, 8, Fraction(1, 4), True, True),
                    (3, 8, Fraction(1, 4), False, True), (3, 8, Fraction(1, 4), False, False),
                    (3, 16, Fraction(1, 8), True, False), (3, 32, Fraction(1, 16), True, False),
                    (3, 4, Fraction(1, 2), False, True), (3, 4, Fraction(1, 2), False, False),
                    (3, 2, Fraction(1, 1), False, True), (6, 16, Fraction(1, 4), True, False),
                    (6, 16, Fraction(1, 4), True, True), (5, 16, Fraction(1, 4), True, False),
                    "nested"]

    def _wide_tuplet(self, m, onset, remaining, clef, key, events):
        """Places one tuplet of the wide level at onset, if one fits there;
        returns the time it takes (0 when none fits)."""
        r = self.rng
        form = r.choice(self.TUPLET_FORMS)
        span = Fraction(1, 2) if form == "nested" else form[2]
        if span > remaining or onset % min(span, Fraction(1, 4)) != 0:
            return 0
        if form == "nested":
            outer = Tuplet(self.new_id("tu"), 3, 2, r.random() < 0.7)
            inner = Tuplet(self.new_id("tu"), 3, 2, False, outer.id)
            m.tuplets += [outer, inner]
            place = r.randrange(3)
            at = onset
            beam = self.new_id("bm")
            for i in range(3):
                if i != place:
                    e = self._event(4, 0, at, Fraction(1, 6), clef, key, True, allow_rest=i > 0)
                    e.tuplet = outer.id
                    events.append(e)
                    at += e.duration
                    continue
                for k in range(3):
                    e = self._event(8, 0, at, Fraction(1, 18), clef, key, True, allow_rest=False)
                    e.tuplet, e.beam = inner.id, beam
                    events.append(e)
                    at += e.duration
            return span
        num, base, span, beamed, bracket = form
        tup = Tuplet(self.new_id("tu"), num, {3: 2, 5: 4, 6: 4}[num], bracket)
        m.tuplets.append(tup)
        beam = self.new_id("bm") if beamed else ""
        for i in range(num):
            # A beamed group keeps its notes under one beam; an unbeamed one may hold rests.
            e = self._event(base, 0, onset + span * i / num, span / num, clef, key, True,
                            allow_rest=i > 0 and not beamed)
            e.tuplet = tup.id
            e.beam = beam if e.kind != "rest" else ""
            events.append(e)
        return span

    def _event(self, base, dots, onset, duration, clef, key, full, allow_rest=True):
        r = self.rng
        if allow_rest and r.random() < 0.15:
            return Event(self.new_id("r"), "rest", base, dots, [], onset, duration)
        middle = CLEF_MIDDLE[clef]
        count = 1
        if full and clef != "perc" and r.random() < 0.2:
            count = r.randint(2, 3)
        spots = set()
        first = middle + r.randint(-8, 8)
        spots.add(first)
        while len(spots) < count:
            spots.add(first + r.choice([-5, -4, -3, -2, 2, 3, 4, 5]))
        pitches = []
        for d in sorted(spots):
            step = STEPS[d % 7]
            alter = self._key_alter(step, key)
            if r.random() < 0.08:
                alter = r.choice([a for a in (-1, 0, 1) if a != alter])
            pitches.append(Pitch(step, d // 7, alter))
        e = Event(self.new_id("n" if count == 1 else "c"), "note" if count == 1 else "chord",
                  base, dots, pitches, onset, duration)
        if full and r.random() < 0.1:
            e.artic = r.choice(ARTICULATIONS)
            e.artic_id = self.new_id("ar")
        return e

    @staticmethod
    def _key_alter(step, key):
        if key > 0 and step in SHARP_ORDER[:key]:
            return 1
        if key < 0 and step in FLAT_ORDER[:-key]:
            return -1
        return 0

    def _accidentals(self, events, key):
        """Marks the accidentals a reader needs: a note differing from the key
        or from an earlier note at the same place in the measure."""
        state = {}
        for e in events:
            for p in e.pitches:
                place = (p.step, p.octave)
                current = state.get(place, self._key_alter(p.step, key))
                p.shown = p.alter != current
                state[place] = p.alter

    def _beams(self, events, beat):
        group, start = [], None

        def close():
            if len([e for e in group if e.kind != "rest"]) >= 2:
                beam = self.new_id("bm")
                for e in group:
                    e.beam = beam
            group.clear()
        for e in events:
            if e.tuplet or e.kind == "grace":
                close()
                continue
            beamable = e.base >= 8 and e.kind in ("note", "chord")
            if not beamable or (group and e.onset // beat != group[0].onset // beat):
                close()
            if beamable:
                group.append(e)
        close()
        # A beam may not end on a rest inside it; engravers differ there.
        for e in events:
            if e.kind == "rest":
                e.beam = ""

    def _cross_staff(self, m, lower_clef):
        """Now and then the second half of an upper-staff beam moves down to
        the lower staff, the beam crossing between them."""
        r = self.rng
        groups = {}
        for e in m.voices[1]:
            if e.beam and not e.tuplet:
                groups.setdefault(e.beam, []).append(e)
        for beam, members in groups.items():
            if len(members) < 2 or any(e.kind != "note" for e in members) or r.random() > 0.3:
                continue
            middle = CLEF_MIDDLE[lower_clef]
            for e in members[len(members) // 2:]:
                d = middle + r.randint(-3, 3)
                e.pitches = [Pitch(STEPS[d % 7], d // 7, 0)]
                e.cross_staff = 2
        self._accidentals(m.voices[1], self._key_of(m))

    def _key_of(self, m):
        return self._current_key

    def _decorate(self, m, index, count, staves, in_ending):
        r = self.rng
        if index == 1:
            pass
        elif r.random() < 0.06 and not m.multirest:
            m.repeat_start = True
        if index < count and r.random() < 0.06:
            m.repeat_end = True
        if in_ending == 1:
            m.ending = 2
            m.ending_id = self.new_id("en")
        elif m.repeat_end and index < count - 1 and r.random() < 0.5:
            m.ending = 1
            m.ending_id = self.new_id("en")
        if (self.wide and m.repeat_end and m.voices and r.random() < 0.5
                and not any(e.clef_before for e in m.voices[1])):
            self._long_notes(m)
        text = not self.wide or self.score.text
        events = m.voices.get(1, [])
        playable = [e for e in events if e.kind in ("note", "chord")]
        if self.wide and text and playable and (r.random() < 0.2 or (m.repeat_end and r.random() < 0.6)):
            # Expression words, above or below: before a repeat over its long notes.
            e = r.choice(playable)
            m.marks.append(Mark(self.new_id("wd"), "words", 1, e.id, r.choice(EXPRESSION_WORDS)))
        if not text:
            # A page without any text: dynamics and the music's signs only.
            if playable and r.random() < 0.3:
                m.marks.append(Mark(self.new_id("dy"), "dynamics", 1, r.choice(playable).id, r.choice(DYNAMICS)))
            return
        if index == 1 and playable:
            m.marks.append(Mark(self.new_id("tm"), "tempo", 1, events[0].id, r.choice(TEMPO_WORDS)))
        if playable and r.random() < 0.3:
            e = r.choice(playable)
            m.marks.append(Mark(self.new_id("dy"), "dynamics", 1, e.id, r.choice(DYNAMICS)))
        if playable and r.random() < 0.3:
            m.marks.append(Mark(self.new_id("hm"), "harm", 1, playable[0].id, r.choice(CHORD_SYMBOLS)))
        if playable and r.random() < 0.04:
            m.marks.append(Mark(self.new_id("sg"), "segno", 1, playable[0].id, "segno"))
        elif playable and r.random() < 0.04:
            m.marks.append(Mark(self.new_id("co"), "coda", 1, playable[0].id, "coda"))
        for e in playable:
            if r.random() < 0.25:
                e.lyric = r.choice(SYLLABLES)
                e.lyric_id = self.new_id("ly")
            if e.kind == "chord" and r.random() < 0.3:
                e.arpeggio_id = self.new_id("ap")
            if e.base <= 2 and not e.tuplet and r.random() < 0.1:
                e.trill_id = self.new_id("tr")

    def _long_notes(self, m):
        """The measure before a repeat sign in long notes: the whole measure
        in as few notes as its length takes."""
        clef = self._clefs[1]
        values = [(1, 1, Fraction(3, 2)), (1, 0, Fraction(1)), (2, 1, Fraction(3, 4)), (2, 0, Fraction(1, 2)),
                  (4, 1, Fraction(3, 8)), (4, 0, Fraction(1, 4)), (8, 0, Fraction(1, 8))]
        events, onset = [], Fraction(0)
        while onset < m.length:
            base, dots, d = next(v for v in values if v[2] <= m.length - onset)
            events.append(self._event(base, dots, onset, d, clef, self._current_key, True, allow_rest=False))
            onset += d
        self._accidentals(events, self._current_key)
        m.voices[1] = events
        m.tuplets = [t for t in m.tuplets if any(e.tuplet == t.id for es in m.voices.values() for e in es)]

    @staticmethod
    def _adjacent(m, e, m2, e2, staff):
        """Nothing, not even a grace note or a rest, stands between the two events."""
        a = m.voices[staff]
        b = m2.voices[staff]
        if m is m2:
            return a.index(e2) == a.index(e) + 1
        return a[-1] is e and b[0] is e2

    def _spanners(self, score):
        """Slurs, ties, hairpins, pedal marks and ottavas between events of one
        staff, never crossing more than two measures."""
        r = self.rng
        for s in range(1, score.staves + 1):
            flat = []
            for m in score.measures:
                for e in m.voices.get(s, []):
                    if e.kind in ("note", "chord"):
                        flat.append((m, e))
            busy = {}   # kind -> position of the open spanner's end; spanners of a kind never overlap
            position = {e.id: k for k, (_, e) in enumerate(flat)}
            i = 0
            while i < len(flat) - 1:
                m, e = flat[i]
                m2, e2 = flat[i + 1]
                roll = r.random()
                free = lambda kind: busy.get(kind, -1) < i
                far = flat[min(len(flat) - 1, i + r.randint(2, 5))]
                if (roll < 0.05 and e.kind == "note" and e2.kind == "note" and m2.index - m.index <= 1
                        and not e.tuplet and not e2.tuplet and e.cross_staff == e2.cross_staff
                        and self._adjacent(m, e, m2, e2, s)):
                    # The tied note repeats the pitch.
                    e2.pitches = [Pitch(p.step, p.octave, p.alter, p.shown) for p in e.pitches]
                    e.tie_to = self.new_id("ti")
                    m.spanners.append(Spanner(e.tie_to, "tie", s, e.id, e2.id))
                    self._accidentals(m2.voices[s], score_key_at(score, m2.index))
                elif roll < 0.12 and free("slur") and far[0].index - m.index <= 1 and far[1] is not e:
                    if self.wide and not score.slurs:
                        i += 1
                        continue
                    m.spanners.append(Spanner(self.new_id("sl"), "slur", s, e.id, far[1].id))
                elif roll < 0.16 and free("hairpin") and far[0].index - m.index <= 1 and far[1] is not e:
                    m.spanners.append(Spanner(self.new_id("hp"), "hairpin", s, e.id, far[1].id, r.choice(["cres", "dim"])))
                elif roll < 0.18 and free("pedal") and s == score.staves and far[0].index - m.index <= 1 and far[1] is not e:
                    m.spanners.append(Spanner(self.new_id("pd"), "pedal", s, e.id, far[1].id))
                elif roll < 0.20 and free("ottava") and s == 1 and far[0].index - m.index <= 1 and far[1] is not e and score.clefs[1] != "perc":
                    m.spanners.append(Spanner(self.new_id("ot"), "ottava", s, e.id, far[1].id, "8va"))
                if m.spanners and m.spanners[-1].start == e.id and m.spanners[-1].kind != "tie":
                    busy[m.spanners[-1].kind] = position[m.spanners[-1].end]
                i += 1


def tuplet_chain(tuplet_of, tid):
    """Ids of the tuplet tid and those it is nested in, outermost first."""
    chain = []
    while tid:
        chain.insert(0, tid)
        tid = tuplet_of[tid].parent
    return chain


def score_key_at(score, index):
    key = score.key
    for m in score.measures:
        if m.index > index:
            break
        if m.key is not None:
            key = m.key
    return key


def ottava_shift(score):
    """Maps event ids under an ottava to the octave shift of their sounding pitch."""
    shift = {}
    order = []
    for m in score.measures:
        for s, events in m.voices.items():
            for e in events:
                # A note drawn on the other staff is outside the ottava's staff.
                order.append((e.cross_staff or s, e.id))
    position = {eid: i for i, (_, eid) in enumerate(order)}
    for m in score.measures:
        for sp in m.spanners:
            if sp.kind == "ottava":
                a, b = position[sp.start], position[sp.end]
                for s, eid in order[a:b + 1]:
                    if s == sp.staff:
                        shift[eid] = 1
    return shift


def measure_event_ids(score):
    """Ids of what each measure draws on its staves, measure by measure."""
    result = {}
    for m in score.measures:
        ids = []
        if m.multirest or m.simile:
            ids += [m.rest_id] + ["%ss%d" % (m.rest_id, n) for n in range(2, score.staves + 1)]
        for events in m.voices.values():
            for e in events:
                ids.append(e.id)
                ids += ["%s-%d" % (e.id, k) for k in range(len(e.pitches))]
        result[m.index] = ids
    return result
