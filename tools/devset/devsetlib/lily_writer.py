"""Writes a generated score as LilyPond input. Every symbol the truth names
gets the model's id as an SVG attribute (output-attributes); symbols the
engraver repeats at each system start get only a class."""
from fractions import Fraction

from .model import METERS, ottava_shift, tuplet_chain

CLEF_LILY = {"G2": "treble", "F4": "bass", "C3": "alto", "C4": "tenor", "perc": "percussion"}
KEY_TONIC = {-7: "ces", -6: "ges", -5: "des", -4: "aes", -3: "ees", -2: "bes", -1: "f", 0: "c",
             1: "g", 2: "d", 3: "a", 4: "e", 5: "b", 6: "fis", 7: "cis"}
ALTER_LILY = {-2: "eses", -1: "es", 0: "", 1: "is", 2: "isis"}
ARTIC_LILY = {"stacc": "\\staccato", "acc": "\\accent", "ten": "\\tenuto", "marc": "\\marcato",
              "stacciss": "\\staccatissimo"}
DYNAMIC_LILY = {"pp": "\\pp", "p": "\\p", "mp": "\\mp", "mf": "\\mf", "f": "\\f", "ff": "\\ff", "sf": "\\sf", "fp": "\\fp"}
POINT_MM = 25.4 / 72.27
CLASSED = [("Clef", "clef"), ("KeySignature", "keySig"), ("KeyCancellation", "keySig"),
           ("TimeSignature", "meterSig"), ("StaffSymbol", "staff")]


def _attr(eid, cls=None):
    pairs = "(id . \"%s\")" % eid
    if cls:
        pairs += " (class . \"%s\")" % cls
    return "#'(%s)" % pairs


def tweak(eid):
    return "\\tweak output-attributes %s " % _attr(eid)


def pitch(p, up=0):
    step = p.step.lower()
    name = step + ALTER_LILY[p.alter]
    name = {"ees": "es", "aes": "as", "eeses": "eses", "aeses": "ases"}.get(name, name)
    octave = p.octave - 3 + up
    return name + ("'" * octave if octave > 0 else "," * -octave)


def duration(base, dots):
    return "%d%s" % (base, "." * dots)


def meter_commands(meter):
    n, d, sym = METERS[meter]
    style = "\\defaultTimeSignature " if sym else "\\numericTimeSignature "
    return style + "\\time %d/%d" % (n, d)


def measure_rest(length):
    """A whole-measure rest duration for the measure length."""
    for base in (1, 2, 4, 8):
        for dots, factor in ((0, Fraction(1)), (1, Fraction(3, 2))):
            if Fraction(1, base) * factor == length:
                return duration(base, dots)
    return "1*%d/%d" % (length.numerator, length.denominator)


class LilyWriter:
    def __init__(self, score):
        self.score = score
        # LilyPond takes the pitches under \ottava as sounding and draws
        # them an octave lower; the model's pitch is the written one, so
        # those notes are entered an octave up to be drawn where written.
        self.ottava = ottava_shift(score)

    def write(self):
        s = self.score
        o = ['\\version "2.24.0"', '#(set-default-paper-size "%s")' % s.paper]
        if s.space_mm:
            # The staff size is the height of the five lines in points.
            o.append("#(set-global-staff-size %.3f)" % (4 * s.space_mm / POINT_MM))
        composer = ' composer = "%s"' % s.composer if s.composer else ""
        o += ['\\header { title = "%s"%s tagline = ##f }' % (s.title if s.level in ("full", "wide") else "", composer),
              # Part names stand in the first system's indent.
              '\\paper { indent = %s%s }' % ("22\\mm" if s.names else "0",
                                              " ragged-last = ##t" if s.system_measures else ""),
              '\\layout { \\context { \\Staff']
        for grob, cls in CLASSED:
            o.append("  \\override %s.output-attributes = #'((class . \"%s\"))" % (grob, cls))
        # A score with breaks of its own breaks nowhere else.
        o.append('} \\context { \\Score \\override BarNumber.break-visibility = ##(#f #f #t)%s%s } }'
                 % (" \\override NonMusicalPaperColumn.line-break-permission = ##f" if s.system_measures else "",
                    "" if s.text else " \\omit BarNumber"))
        voices = [self._staff(n) for n in range(1, s.staves + 1)]
        o.append("\\score { <<")
        if s.layout == "grand":
            o.append("\\new PianoStaff %s<<" % self._name(0))
        for n, (music, lyrics) in enumerate(voices, start=1):
            o.append('\\new Staff = "s%d" %s{ \\new Voice = "v%d" { %s } }' % (n, self._name(n), n, music))
            if lyrics:
                o.append('\\new Lyrics \\lyricsto "v%d" { %s }' % (n, lyrics))
        if s.layout == "grand":
            o.append(">>")
        o.append(">> }")
        return "\n".join(o) + "\n"

    def _name(self, n):
        """The instrument name of staff n (0: the grand staff), named pn0, pn1, ..."""
        name = self.score.names.get(n)
        if not name:
            return ""
        return ('\\with { instrumentName = "%s" \\override InstrumentName.output-attributes = %s } '
                % (name, _attr("pn%d" % n)))

    def _staff(self, n):
        s = self.score
        out = ["\\autoBeamOff \\set melismaBusyProperties = #'() \\compressMMRests {",
               "\\clef %s \\key %s \\major %s" % (CLEF_LILY[s.clefs[n]], KEY_TONIC[s.key], meter_commands(s.meter))]
        lyrics = []
        ending_open = False
        for m in s.measures:
            bar = []
            if m.index > 1:
                # The barline closing the previous measure is made at this moment.
                bar.append("\\once \\override Staff.BarLine.output-attributes = %s" % _attr("b%ds%d" % (m.index - 1, n), "barLine"))
            prev = s.measures[m.index - 2] if m.index > 1 else None
            if m.repeat_start and prev is not None and prev.repeat_end:
                bar.append('\\bar ":|.|:"')
            elif m.repeat_start:
                bar.append('\\bar ".|:"')
            elif prev is not None and prev.repeat_end:
                bar.append('\\bar ":|."')
            # Endings belong to the score: only the first staff sets them.
            if ending_open and m.ending != 2:
                bar.append("\\set Score.repeatCommands = #'((volta #f))")
                ending_open = False
            if m.ending and n == 1:
                bar.append("\\once \\override Score.VoltaBracket.output-attributes = %s" % _attr(m.ending_id))
            if m.ending and n == 1:
                cmd = "(volta \"%d.\")" % m.ending
                if ending_open:
                    cmd = "(volta #f) " + cmd
                bar.append("\\set Score.repeatCommands = #'(%s)" % cmd)
                ending_open = True
            if m.meter:
                bar.append("\\once \\override Staff.TimeSignature.output-attributes = %s %s"
                           % (_attr("m%dts%d" % (m.index, n), "meterSig"), meter_commands(m.meter)))
            if m.key is not None:
                bar.append("\\once \\override Staff.KeySignature.output-attributes = %s \\key %s \\major"
                           % (_attr("m%dks%d" % (m.index, n), "keySig"), KEY_TONIC[m.key]))
            if m.clefs.get(n):
                bar.append("\\once \\override Staff.Clef.output-attributes = %s \\clef %s"
                           % (_attr("m%dcl%d" % (m.index, n), "clef"), CLEF_LILY[m.clefs[n]]))
            out.append(" ".join(bar))
            if m.multirest:
                rid = m.rest_id + ("" if n == 1 else "s%d" % n)
                out.append("\\once \\override MultiMeasureRest.output-attributes = %s R%s*%d"
                           % (_attr(rid), measure_rest(m.length), m.multirest))
            elif m.simile:
                rid = m.rest_id + ("" if n == 1 else "s%d" % n)
                # The measure-repeat sign alone, as a percent event of the measure's length.
                out.append("\\once \\override PercentRepeat.output-attributes = %s "
                           "#(make-music 'PercentEvent 'length (ly:make-moment %d/%d))"
                           % (_attr(rid), m.length.numerator, m.length.denominator))
            else:
                out.append(self._events(m, n, lyrics))
            out.append("|")
            if n == 1 and s.system_measures and m.index % s.system_measures == 0 and m.index < len(s.measures):
                out.append("\\break")
        if ending_open:
            out.append("\\set Score.repeatCommands = #'((volta #f))")
        last = s.measures[-1]
        if s.system_measures and s.layout == "grand":
            # The final barline drawn through each stave apart, not across the gap.
            out.append("\\once \\override Score.SpanBar.stencil = ##f")
        out.append("\\once \\override Staff.BarLine.output-attributes = %s \\bar \"%s\""
                   % (_attr("b%ds%d" % (last.index, n), "barLine"), ":|." if last.repeat_end else "|."))
        out.append("}")
        return " ".join(out), " ".join(lyrics)

    def _events(self, m, n, lyrics):
        s = self.score
        events = m.voices[n]
        spans_from = {}
        spans_to = {}
        for sp in m.spanners:
            spans_from.setdefault(sp.start, []).append(sp)
        for mm in s.measures:
            for sp in mm.spanners:
                spans_to.setdefault(sp.end, []).append(sp)
        marks = {}
        for mk in m.marks:
            marks.setdefault(mk.event, []).append(mk)
        tuplets = {t.id: t for t in m.tuplets}
        out = []
        open_tuplets = []    # outermost first
        for i, e in enumerate(events):
            chain = tuplet_chain(tuplets, e.tuplet)
            while open_tuplets and open_tuplets != chain[:len(open_tuplets)]:
                out.append("}")
                open_tuplets.pop()
            if e.clef_before:
                out.append("\\once \\override Staff.Clef.output-attributes = %s \\clef %s"
                           % (_attr(e.clef_id, "clef"), CLEF_LILY[e.clef_before]))
            for tid in chain[len(open_tuplets):]:
                t = tuplets[tid]
                if t.bracket is None:
                    out.append("\\once \\override TupletNumber.output-attributes = %s \\tuplet %d/%d {"
                               % (_attr(t.id), t.num, t.numbase))
                else:
                    # Tweaks, not overrides: nested tuplets start together.
                    out.append("\\tweak TupletNumber.output-attributes %s \\tweak TupletBracket.output-attributes %s "
                               "\\tweak TupletBracket.bracket-visibility %s \\tuplet %d/%d {"
                               % (_attr(t.id), _attr(t.id + "br"), "##t" if t.bracket else "##f", t.num, t.numbase))
                open_tuplets.append(tid)
            pre, post = [], []
            for sp in spans_to.get(e.id, []):
                if sp.kind == "slur":
                    post.append(")")
                elif sp.kind == "hairpin":
                    post.append("\\!")
                elif sp.kind == "pedal":
                    post.append("%s\\sustainOff" % ("-" + tweak(sp.id + "u")))
                elif sp.kind == "ottava":
                    pass
            for sp in spans_from.get(e.id, []):
                if sp.kind == "slur":
                    post.append("-%s(" % tweak(sp.id))
                elif sp.kind == "tie":
                    post.append("-%s~" % tweak(sp.id))
                elif sp.kind == "hairpin":
                    post.append("-%s%s" % (tweak(sp.id), "\\<" if sp.value == "cres" else "\\>"))
                elif sp.kind == "pedal":
                    post.append("-%s\\sustainOn" % tweak(sp.id))
                elif sp.kind == "ottava":
                    pre.append("\\once \\override Staff.OttavaBracket.output-attributes = %s \\ottava #1" % _attr(sp.id))
            for mk in marks.get(e.id, []):
                if mk.kind == "dynamics":
                    post.append("-%s%s" % (tweak(mk.id), DYNAMIC_LILY[mk.value]))
                elif mk.kind == "tempo":
                    pre.append("\\once \\override Score.MetronomeMark.output-attributes = %s \\tempo \"%s\"" % (_attr(mk.id), mk.value))
                elif mk.kind == "words":
                    post.append('-%s^\\markup { \\italic "%s" }' % (tweak(mk.id), mk.value))
                elif mk.kind == "harm":
                    post.append("-%s^\\markup { \\sans \"%s\" }" % (tweak(mk.id), mk.value))
                elif mk.kind in ("segno", "coda"):
                    post.append("-%s^\\%s" % (tweak(mk.id), mk.kind))
            if e.artic:
                post.append("-%s%s" % (tweak(e.artic_id), ARTIC_LILY[e.artic]))
            if e.trill_id:
                post.append("-%s\\trill" % tweak(e.trill_id))
            if e.arpeggio_id:
                post.append("-%s\\arpeggio" % tweak(e.arpeggio_id))
            if e.beam and (i == 0 or events[i - 1].beam != e.beam):
                post.append("-%s[" % tweak(e.beam))
            if e.beam and (i + 1 == len(events) or events[i + 1].beam != e.beam):
                post.append("]")
            if e.kind != "grace":
                # The same part ids as the Verovio reader gives stems, flags and dots.
                for grob, suffix in (("Stem", "st"), ("Flag", "fl"), ("Dots", "dt")):
                    pre.append("\\once \\override %s.output-attributes = %s" % (grob, _attr(e.id + suffix)))
            out.extend(pre)
            if e.cross_staff:
                out.append('\\change Staff = "s%d"' % e.cross_staff)
            out.append(self._event(e) + " ".join(post))
            if e.cross_staff:
                out.append('\\change Staff = "s%d"' % n)
            for sp in spans_to.get(e.id, []):
                if sp.kind == "ottava":
                    out.append("\\ottava #0")
            if e.kind in ("note", "chord"):
                lyrics.append(('%s"%s"' % (tweak(e.lyric_id), e.lyric)) if e.lyric else "_")
        out.extend("}" for _ in open_tuplets)
        return " ".join(out)

    def _event(self, e):
        d = duration(e.base, e.dots)
        if e.kind == "rest":
            return "%sr%s" % (tweak(e.id), d)
        notes = []
        for k, p in enumerate(e.pitches):
            nid = e.id if e.kind != "chord" else "%s-%d" % (e.id, k)
            accid = "\\tweak Accidental.output-attributes %s " % _attr(nid + "a") if p.shown else ""
            notes.append("%s%s%s%s" % (accid, tweak(nid), pitch(p, self.ottava.get(e.id, 0)), "!" if p.shown else ""))
        if e.kind == "chord":
            text = "<%s>%s" % (" ".join(notes), d)
        else:
            text = notes[0] + d
        if e.kind == "grace":
            text = "\\slashedGrace " + text
        return text
