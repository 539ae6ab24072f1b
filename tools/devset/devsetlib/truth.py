"""Truth of one engraved page: the tokens a reader of the page should find,
with their boxes in page pixels, and the stave and barline geometry.

Tokens are plain dicts. Every token has kind, measure, staff, voice and onset
(whole notes from the measure start, as a fraction string); notes add pitch
and duration, other symbols a value. Boxes are [x0, y0, x1, y1] in pixels.
"""
from fractions import Fraction
import json

from .model import ottava_shift, tuplet_chain

ACCID_NAMES = {-2: "double-flat", -1: "flat", 0: "natural", 1: "sharp", 2: "double-sharp"}


def frac(value):
    value = Fraction(value)
    return str(value.numerator) if value.denominator == 1 else "%d/%d" % (value.numerator, value.denominator)


def _box(b):
    return [round(b[0], 1), round(b[1], 1), round(b[2], 1), round(b[3], 1)]


def _covered(box, covers, share=0.75):
    """Whether one of the boxes of covers holds at least share of box."""
    area = (box[2] - box[0]) * (box[3] - box[1])
    return area > 0 and any(
        max(0, min(box[2], c[2]) - max(box[0], c[0])) * max(0, min(box[3], c[3]) - max(box[1], c[1])) >= share * area
        for c in covers)


def without_hidden_ties(tokens):
    """The tokens but the ties drawn under a clef: the engraver sets a clef
    change over the tie to the note after it, whose ink then no reader can
    tell from the clef's."""
    clefs = [b for t in tokens if t["kind"] == "clef" for b in t["boxes"]]
    return [t for t in tokens if t["kind"] != "tie" or not all(_covered(b, clefs) for b in t["boxes"])]


class TruthBuilder:
    def __init__(self, score):
        self.score = score
        self.shift = ottava_shift(score)
        self.state = self._states()
        # Measure and onset of every event, for spanners that end elsewhere.
        self.where = {e.id: (m.index, e.onset) for m in score.measures
                      for events in m.voices.values() for e in events}

    def _states(self):
        """Clef of every staff, key and meter in force at the start of each
        measure, and the clefs before the measure's own clef changes."""
        s = self.score
        clefs, key, meter = dict(s.clefs), s.key, s.meter
        result = {}
        self.clefs_before = {}
        for m in s.measures:
            if m.meter:
                meter = m.meter
            if m.key is not None:
                key = m.key
            self.clefs_before[m.index] = dict(clefs)
            clefs.update(m.clefs)
            result[m.index] = (dict(clefs), key, meter)
            for n, events in m.voices.items():
                for e in events:
                    if e.clef_before:
                        clefs[n] = e.clef_before
        return result

    def page(self, geo, page_number, dpi, page_px):
        tokens = []
        boxes = self.boxes = geo.boxes
        self.curves = geo.curves

        def add(token, ids, drawn=()):
            found = [b for i in ids for b in boxes.get(i, [])] + list(drawn)
            if not found:
                return  # not drawn on this page
            token.setdefault("voice", 1)
            token["boxes"] = [_box(b) for b in found]
            tokens.append(token)

        staves, barlines = self._geometry(geo, page_number)
        stave_of = {(st["system"] - 1, st["staff"]): i for i, st in enumerate(staves, start=1)}
        if geo.title_box and self.score.level == "full" and page_number == 1:
            tokens.append({"kind": "title", "measure": 0, "staff": 0, "voice": 0, "onset": "0",
                           "value": self.score.title, "boxes": [_box(geo.title_box)]})
        if self.score.level == "wide" and page_number == 1:
            tokens += self._head(geo)
            if geo.measures:
                tokens += self._names(geo, boxes, int(geo.measures[0]["id"][1:]))
        if geo.measures:
            self._begun_before(int(geo.measures[0]["id"][1:]), add, boxes)
        previous = None
        for mg in geo.measures:
            index = int(mg["id"][1:])
            m = self.score.measures[index - 1]
            self._starts(index, mg, add, boxes)
            self._measure(m, add, boxes)
            self._barlines(m, mg, add, stave_of, previous)
            previous = mg
        tokens = without_hidden_ties(tokens)
        tokens.sort(key=token_order)
        return {"page": page_number, "dpi": dpi, "width": page_px[0], "height": page_px[1],
                "staves": staves, "barlines": barlines, "tokens": tokens}

    def _begun_before(self, first, add, boxes):
        """Ties, slurs and hairpins begun on an earlier page and drawn on this
        one: the page shows them beginning at its first measure."""
        for m in self.score.measures[:first - 1]:
            onset_of = {e.id: (n, e.onset) for n, events in m.voices.items() for e in events}
            for sp in m.spanners:
                if sp.kind in ("tie", "slur", "hairpin") and sp.id in boxes:
                    self._spanner(sp, first, onset_of[sp.start][0], 0, add)

    def _head(self, geo):
        """The title and composer lines, each from the head texts whose words are its own."""
        tokens = []
        for kind, value in (("title", self.score.title), ("composer", self.score.composer)):
            words = set(value.split())
            found = [box for text, box in geo.head_texts if value and set(text.split()) <= words]
            if found:
                tokens.append({"kind": kind, "measure": 0, "staff": 0, "voice": 0, "onset": "0", "value": value,
                               "boxes": [_box(b) for b in found]})
        return tokens

    def _names(self, geo, boxes, measure):
        """Part names left of the first system: Verovio's labels by their
        words, LilyPond's by their ids; a grand staff's name is its first
        staff's."""
        tokens = []
        for n, name in sorted(self.score.names.items()):
            found = [box for text, box in geo.labels if text == name] or boxes.get("pn%d" % n, [])
            if found:
                tokens.append({"kind": "part", "measure": measure, "staff": max(n, 1), "voice": 0, "onset": "0",
                               "value": name, "boxes": [_box(found[0])]})
        return tokens

    def _starts(self, index, mg, add, boxes):
        """Clefs, keys and meters a measure draws before its notes. Those drawn
        after its closing barline announce the next line's signatures (their
        values are the next measure's): the next line carries them again."""
        clefs, key, meter = self.state[index]
        closing = max((b[2] for b in mg["barlines"]), default=None)
        for n, st in enumerate(mg["staves"], start=1):
            for cls, sid in st["starts"]:
                drawn = boxes.get(sid, [])
                if closing is not None and drawn and min(b[0] for b in drawn) >= closing:
                    continue
                kind = {"clef": "clef", "keySig": "key", "meterSig": "time"}[cls]
                clef = clefs[n]
                # A clef change the measure draws of its own comes after the
                # line's start, which shows the clef before it.
                if boxes.get("m%dcl%d" % (index, n)):
                    clef = self.clefs_before[index][n]
                value = {"clef": clef, "key": str(key), "time": meter}[kind]
                add({"kind": kind, "measure": index, "staff": n, "onset": "0", "value": value}, [sid])

    def _measure(self, m, add, boxes):
        for n in range(1, self.score.staves + 1):
            if m.clefs.get(n):
                add({"kind": "clef", "measure": m.index, "staff": n, "onset": "0", "value": m.clefs[n]},
                    ["m%dcl%d" % (m.index, n)])
            # LilyPond names a time or key change after the measure; Verovio's
            # changes come with the measure's own signatures.
            if m.meter:
                add({"kind": "time", "measure": m.index, "staff": n, "onset": "0", "value": m.meter},
                    ["m%dts%d" % (m.index, n)])
            if m.key is not None:
                add({"kind": "key", "measure": m.index, "staff": n, "onset": "0", "value": str(m.key)},
                    ["m%dks%d" % (m.index, n)])
            if m.multirest:
                rid = m.rest_id + ("" if n == 1 else "s%d" % n)
                if rid in boxes:
                    add({"kind": "multirest" if m.multirest > 1 else "mrest", "measure": m.index, "staff": n,
                         "onset": "0", "value": str(m.multirest)}, [rid])
            if m.simile:
                rid = m.rest_id + ("" if n == 1 else "s%d" % n)
                if rid in boxes:
                    add({"kind": "mrpt", "measure": m.index, "staff": n, "onset": "0"}, [rid])
        for n, events in m.voices.items():
            beams, tuplets = set(), set()
            for e in events:
                if e.id not in boxes and not any("%s-%d" % (e.id, k) in boxes for k in range(len(e.pitches))):
                    continue
                self._event(m, n, e, add, boxes)
                if e.beam and e.beam not in beams:
                    beams.add(e.beam)
                    add({"kind": "beam", "measure": m.index, "staff": n, "onset": frac(e.onset), "value": ""}, [e.beam])
                for tid in tuplet_chain({t.id: t for t in m.tuplets}, e.tuplet):
                    if tid in tuplets:
                        continue
                    tuplets.add(tid)
                    self._tuplet(m, n, e, next(t for t in m.tuplets if t.id == tid), events, add, boxes)
        onset_of = {e.id: (n, e.onset) for n, events in m.voices.items() for e in events}
        for sp in m.spanners:
            staff, onset = onset_of[sp.start]
            if sp.kind == "pedal":
                add({"kind": "pedal", "measure": m.index, "staff": staff, "onset": frac(onset), "value": "down"}, [sp.id])
                if sp.id + "u" in boxes:
                    end_measure, end_onset = self.where[sp.end]
                    add({"kind": "pedal", "measure": end_measure, "staff": staff,
                         "onset": frac(end_onset), "value": "up"}, [sp.id + "u"])
                continue
            if sp.id in boxes:
                self._spanner(sp, m.index, staff, onset, add)
        for mk in m.marks:
            if mk.id in boxes:
                staff, onset = onset_of[mk.event]
                add({"kind": mk.kind, "measure": m.index, "staff": mk.staff, "onset": frac(onset), "value": mk.value}, [mk.id])
        if m.ending and m.ending_id in boxes:
            add({"kind": "ending", "measure": m.index, "staff": 1, "onset": "0", "value": str(m.ending)}, [m.ending_id])

    def _spanner(self, sp, measure, staff, onset, add):
        """A spanner at its start note, with every segment drawn on the page:
        a reader joins the segments a line break cuts into one."""
        token = {"kind": sp.kind, "measure": measure, "staff": staff, "onset": frac(onset), "value": sp.value}
        curves = self.curves.get(sp.id, [])
        if sp.kind in ("tie", "slur") and curves and len(curves) == len(self.boxes.get(sp.id, [])):
            token["curves"] = curves   # per box, which way the arc bends
        add(token, [sp.id])

    @staticmethod
    def _tuplet(m, n, first, t, events, add, boxes):
        """A tuplet at its first event. Those whose bracket the score sets
        tell whether a bracket is drawn, whether its notes are all under one
        beam, the time it spans and how deep it is nested; LilyPond's
        bracket is a box of its own, joined to the number's."""
        token = {"kind": "tuplet", "measure": m.index, "staff": n, "onset": frac(first.onset), "value": str(t.num)}
        if t.bracket is None:
            add(token, [t.id])
            return
        of = {x.id: x for x in m.tuplets}
        members = [e for e in events if t.id in tuplet_chain(of, e.tuplet)]
        beams = {e.beam for e in members}
        token.update(bracket=t.bracket, beamed=len(beams) == 1 and "" not in beams,
                     span=frac(sum(e.duration for e in members)), nested=len(tuplet_chain(of, t.id)) - 1)
        drawn = boxes.get(t.id, []) + boxes.get(t.id + "br", [])
        if drawn:
            add(token, [], [(min(b[0] for b in drawn), min(b[1] for b in drawn),
                             max(b[2] for b in drawn), max(b[3] for b in drawn))])

    @staticmethod
    def _parts(token, owners, boxes):
        """Stem, flag and dots drawn for the event, each dot its own box."""
        for name, suffix in (("stem", "st"), ("flag", "fl"), ("dots", "dt")):
            found = [_box(b) for o in owners for b in boxes.get(o + suffix, [])]
            if found:
                token[name] = found

    def _event(self, m, n, e, add, boxes):
        staff = e.cross_staff or n
        onset = frac(e.onset)
        if e.clef_before:
            add({"kind": "clef", "measure": m.index, "staff": n, "onset": onset, "value": e.clef_before}, [e.clef_id])
        if e.kind == "rest":
            rest = {"kind": "rest", "measure": m.index, "staff": staff, "onset": onset,
                    "duration": frac(e.duration), "value": "%d%s" % (e.base, "." * e.dots)}
            self._parts(rest, [e.id], boxes)
            add(rest, [e.id])
            return
        shift = self.shift.get(e.id, 0)
        for k, p in enumerate(e.pitches):
            nid = e.id if e.kind != "chord" else "%s-%d" % (e.id, k)
            token = {"kind": "note", "measure": m.index, "staff": staff, "onset": onset,
                     "pitch": p.name(shift), "duration": "0" if e.kind == "grace" else frac(e.duration),
                     "value": "%d%s" % (e.base, "." * e.dots)}
            if shift:
                # The octaves the sounding pitch stands above the staff
                # position the head is drawn at.
                token["ottava"] = shift
            if e.kind == "grace":
                token["grace"] = True
            elif k == 0:
                # A chord's stem, flag and dots go with its first note.
                self._parts(token, [e.id] + ["%s-%d" % (e.id, j) for j in range(len(e.pitches))], boxes)
            add(token, [nid])
            if p.shown:
                add({"kind": "accidental", "measure": m.index, "staff": staff, "onset": onset,
                     "value": ACCID_NAMES[p.alter]}, [nid + "a"])
        for kind, sid, value in (("articulation", e.artic_id, e.artic), ("lyric", e.lyric_id, e.lyric),
                                 ("arpeggio", e.arpeggio_id, ""), ("trill", e.trill_id, "")):
            if sid:
                add({"kind": kind, "measure": m.index, "staff": staff, "onset": onset, "value": value}, [sid])

    def _barlines(self, m, mg, add, stave_of, previous):
        """Barlines drawn in the measure: a repeat start at its left, the closing
        barline at its right; one token per stave. previous: the measure drawn
        before it on the page."""
        drawn = sorted(mg["barlines"], key=lambda b: b[0])
        values = []
        if m.repeat_start:
            values.append(("rptstart", "0"))
        values.append(("rptend" if m.repeat_end else "end" if m.index == len(self.score.measures) else "single",
                       frac(m.length)))
        if len(drawn) < len(values) and m.repeat_start and m.index > 1 and self.score.measures[m.index - 2].repeat_end \
                and previous is not None and previous["system"] == mg["system"] and previous["barlines"]:
            # A repeat end and the repeat start after it are one sign, drawn
            # with the measure before: the repeat start stands on it.
            drawn = [max(previous["barlines"], key=lambda b: b[0])] + drawn
        if len(drawn) < len(values):
            # The closing barline gives way to the next measure's repeat start.
            values = values[:len(drawn)]
        for (value, onset), box in zip(values, drawn):
            for n, st in enumerate(mg["staves"], start=1):
                if not st["lines"]:
                    continue
                top = min(l[2] for l in st["lines"])
                bottom = max(l[2] for l in st["lines"])
                add({"kind": "barline", "measure": m.index, "staff": n, "onset": onset, "value": value,
                     "stave": stave_of.get((mg["system"], n), 0), "x": round((box[0] + box[2]) / 2, 1)}, [], [(box[0], top, box[2], bottom)])

    def _geometry(self, geo, page_number):
        """Staves of the page top to bottom: one per staff of each system, the
        lines joined over the system's measures."""
        staves, barlines = [], []
        by_system = {}
        for mg in geo.measures:
            by_system.setdefault(mg["system"], []).append(mg)
        for system in sorted(by_system):
            measures = by_system[system]
            for n in range(len(measures[0]["staves"])):
                lines = [l for mg in measures for l in mg["staves"][n]["lines"]]
                if len(lines) < 5:
                    continue
                ys = sorted({round(l[2], 1) for l in lines})
                left = min(l[0] for l in lines)
                right = max(l[1] for l in lines)
                thickness = sum(l[3] for l in lines) / len(lines)
                spacing = (ys[-1] - ys[0]) / (len(ys) - 1)
                stave = {"system": system + 1, "staff": n + 1, "lines": ys, "left": round(left, 1),
                         "right": round(right, 1), "spacing": round(spacing, 2), "thickness": round(thickness, 2)}
                staves.append(stave)
                xs = []
                for mg in measures:
                    xs += [round((b[0] + b[2]) / 2, 1) for b in mg["barlines"]]
                # One sign can close one measure and open the next (a
                # repeat end and start): it is one barline on the page.
                barlines.append({"stave": len(staves), "x": sorted(set(xs))})
        return staves, barlines


KIND_ORDER = ["title", "composer", "part", "clef", "key", "time", "barline", "ending", "tempo", "harm", "segno", "coda",
              "mrest", "multirest", "mrpt", "rest", "note", "accidental", "articulation", "arpeggio", "trill",
              "beam", "tuplet", "tie", "slur", "hairpin", "dynamics", "words", "pedal", "ottava", "lyric"]


def token_order(t):
    kind = KIND_ORDER.index(t["kind"]) if t["kind"] in KIND_ORDER else len(KIND_ORDER)
    return (t.get("measure", 0), t.get("staff", 0), Fraction(t.get("onset", "0")), kind,
            t.get("pitch", ""), t.get("value", ""), t.get("duration", ""))


def dump(truth):
    return json.dumps(truth, indent=1, sort_keys=True) + "\n"
