"""Writes a generated score as MEI for the Verovio engraver; every element
keeps the model's id, which Verovio carries into its SVG output."""
from xml.sax.saxutils import escape

from .model import METERS, tuplet_chain

CLEF_MEI = {"G2": ("G", 2), "F4": ("F", 4), "C3": ("C", 3), "C4": ("C", 4), "perc": ("perc", 3)}
ACCID_MEI = {-2: "ff", -1: "f", 0: "n", 1: "s", 2: "x"}
ACCID_GES = {-2: "ff", -1: "f", 1: "s", 2: "ss"}


def key_sig(fifths):
    if fifths == 0:
        return "0"
    return "%d%s" % (abs(fifths), "s" if fifths > 0 else "f")


def meter_attrs(meter):
    count, unit, sym = METERS[meter]
    text = 'meter.count="%d" meter.unit="%d"' % (count, unit)
    if sym:
        text += ' meter.sym="%s"' % sym
    return text


# Paper sizes in tenths of a millimetre, Verovio's page units at its default scale.
PAPER_TENTHS = {"a4": (2100, 2970), "letter": (2159, 2794)}


def label(name):
    return "<label>%s</label>" % escape(name) if name else ""


def clef_attrs(clef):
    shape, line = CLEF_MEI[clef]
    return 'clef.shape="%s" clef.line="%d"' % (shape, line)


class MeiWriter:
    def __init__(self, score):
        self.score = score
        self.out = []

    def write(self):
        s = self.score
        o = self.out
        o.append('<?xml version="1.0" encoding="UTF-8"?>')
        o.append('<mei xmlns="http://www.music-encoding.org/ns/mei" meiversion="5.0">')
        if s.space_mm:
            # The page's setting, read by render_verovio.js: the MEI unit is
            # half a staff space, in tenths of a millimetre.
            width, height = PAPER_TENTHS[s.paper]
            o.append('<!-- verovio-options {"unit": %.3f, "pageWidth": %d, "pageHeight": %d} -->'
                     % (s.space_mm * 5, width, height))
        composer = '<composer>%s</composer>' % escape(s.composer) if s.composer else ""
        o.append('<meiHead><fileDesc><titleStmt><title>%s</title>%s</titleStmt><pubStmt/></fileDesc></meiHead>'
                 % (escape(s.title if s.level in ("full", "wide") else ""), composer))
        o.append('<music><body><mdiv><score>')
        o.append('<scoreDef %s key.sig="%s"%s>' % (meter_attrs(s.meter), key_sig(s.key),
                                                   "" if s.text else ' mnum.visible="false"'))
        grp = ' symbol="brace" bar.thru="true"' if s.layout == "grand" else ' bar.thru="false"'
        o.append('<staffGrp%s>%s' % (grp, label(s.names.get(0))))
        for n in range(1, s.staves + 1):
            if s.names.get(n):
                o.append('<staffDef n="%d" lines="5" %s>%s</staffDef>' % (n, clef_attrs(s.clefs[n]), label(s.names[n])))
            else:
                o.append('<staffDef n="%d" lines="5" %s/>' % (n, clef_attrs(s.clefs[n])))
        o.append('</staffGrp></scoreDef><section>')
        ending_open = False
        for m in s.measures:
            if ending_open and m.ending != 2:
                o.append('</ending>')
                ending_open = False
            if m.meter or m.key is not None:
                attrs = []
                if m.meter:
                    attrs.append(meter_attrs(m.meter))
                if m.key is not None:
                    attrs.append('key.sig="%s"' % key_sig(m.key))
                o.append('<scoreDef %s/>' % " ".join(attrs))
            if m.ending:
                if ending_open:
                    o.append('</ending>')
                o.append('<ending xml:id="%s" n="%d">' % (m.ending_id, m.ending))
                ending_open = True
            if s.system_measures and s.layout == "grand" and m.index == len(s.measures) and m.index > 1:
                # The final barline drawn through each stave apart, not across the gap.
                o.append('<scoreDef><staffGrp symbol="brace" bar.thru="false">%s</staffGrp></scoreDef>'
                         % "".join('<staffDef n="%d"/>' % n for n in range(1, s.staves + 1)))
            self._measure(m)
            if ending_open and m.ending == 2:
                o.append('</ending>')
                ending_open = False
            if s.system_measures and m.index % s.system_measures == 0 and m.index < len(s.measures):
                o.append('<sb/>')
        if ending_open:
            o.append('</ending>')
        o.append('</section></score></mdiv></body></music></mei>')
        return "\n".join(o) + "\n"

    def _measure(self, m):
        o = self.out
        attrs = 'xml:id="m%d" n="%d"' % (m.index, m.index)
        if m.repeat_start:
            attrs += ' left="rptstart"'
        if m.repeat_end:
            attrs += ' right="rptend"'
        elif m.index == len(self.score.measures):
            attrs += ' right="end"'
        o.append('<measure %s>' % attrs)
        for n in range(1, self.score.staves + 1):
            o.append('<staff n="%d"><layer n="1">' % n)
            rest_id = m.rest_id + ("" if n == 1 else "s%d" % n)
            if m.clefs.get(n):
                o.append('<clef xml:id="m%dcl%d" shape="%s" line="%d"/>' % ((m.index, n) + CLEF_MEI[m.clefs[n]]))
            if m.multirest > 1:
                o.append('<multiRest xml:id="%s" num="%d"/>' % (rest_id, m.multirest))
            elif m.multirest == 1:
                o.append('<mRest xml:id="%s"/>' % rest_id)
            elif m.simile:
                o.append('<mRpt xml:id="%s" num.visible="false"/>' % rest_id)
            else:
                self._events(m, m.voices[n])
            o.append('</layer></staff>')
        for sp in m.spanners:
            if sp.kind in ("slur", "tie"):
                o.append('<%s xml:id="%s" staff="%d" startid="#%s" endid="#%s"/>' % (sp.kind, sp.id, sp.staff, sp.start, sp.end))
            elif sp.kind == "hairpin":
                o.append('<hairpin xml:id="%s" staff="%d" form="%s" startid="#%s" endid="#%s"/>' % (sp.id, sp.staff, sp.value, sp.start, sp.end))
            elif sp.kind == "pedal":
                o.append('<pedal xml:id="%s" staff="%d" dir="down" startid="#%s"/>' % (sp.id, sp.staff, sp.start))
                o.append('<pedal xml:id="%su" staff="%d" dir="up" startid="#%s"/>' % (sp.id, sp.staff, sp.end))
            elif sp.kind == "ottava":
                o.append('<octave xml:id="%s" staff="%d" dis="8" dis.place="above" startid="#%s" endid="#%s"/>' % (sp.id, sp.staff, sp.start, sp.end))
        for mk in m.marks:
            if mk.kind == "dynamics":
                o.append('<dynam xml:id="%s" staff="%d" startid="#%s">%s</dynam>' % (mk.id, mk.staff, mk.event, mk.value))
            elif mk.kind == "tempo":
                o.append('<tempo xml:id="%s" staff="%d" startid="#%s">%s</tempo>' % (mk.id, mk.staff, mk.event, mk.value))
            elif mk.kind == "words":
                o.append('<dir xml:id="%s" staff="%d" startid="#%s">%s</dir>' % (mk.id, mk.staff, mk.event, escape(mk.value)))
            elif mk.kind == "harm":
                o.append('<harm xml:id="%s" staff="%d" startid="#%s">%s</harm>' % (mk.id, mk.staff, mk.event, mk.value))
            elif mk.kind in ("segno", "coda"):
                o.append('<repeatMark xml:id="%s" staff="%d" func="%s" startid="#%s"/>' % (mk.id, mk.staff, mk.kind, mk.event))
        for n, events in m.voices.items():
            for e in events:
                if e.arpeggio_id:
                    o.append('<arpeg xml:id="%s" plist="#%s" startid="#%s"/>' % (e.arpeggio_id, e.id, e.id))
                if e.trill_id:
                    o.append('<trill xml:id="%s" staff="%d" startid="#%s"/>' % (e.trill_id, n, e.id))
        o.append('</measure>')

    def _events(self, m, events):
        o = self.out
        tuplet_of = {t.id: t for t in m.tuplets}
        open_tuplets = []    # outermost first
        open_beam = ""
        for i, e in enumerate(events):
            chain = tuplet_chain(tuplet_of, e.tuplet)
            if open_beam and e.beam != open_beam:
                o.append('</beam>')
                open_beam = ""
            while open_tuplets and open_tuplets != chain[:len(open_tuplets)]:
                o.append('</tuplet>')
                open_tuplets.pop()
            if e.clef_before:
                o.append('<clef xml:id="%s" shape="%s" line="%d"/>' % ((e.clef_id,) + CLEF_MEI[e.clef_before]))
            for tid in chain[len(open_tuplets):]:
                t = tuplet_of[tid]
                o.append('<tuplet xml:id="%s" num="%d" numbase="%d" bracket.visible="%s" num.visible="true">'
                         % (t.id, t.num, t.numbase, "true" if t.bracket else "false"))
                open_tuplets.append(tid)
            if e.beam and e.beam != open_beam:
                o.append('<beam xml:id="%s">' % e.beam)
                open_beam = e.beam
            o.append(self._event(e))
        if open_beam:
            o.append('</beam>')
        o.extend('</tuplet>' for _ in open_tuplets)

    def _event(self, e):
        dots = ' dots="%d"' % e.dots if e.dots else ""
        if e.kind == "rest":
            return '<rest xml:id="%s" dur="%d"%s/>' % (e.id, e.base, dots)
        grace = ' grace="unacc"' if e.kind == "grace" else ""
        artic = '<artic xml:id="%s" artic="%s"/>' % (e.artic_id, e.artic) if e.artic else ""
        notes = []
        for k, p in enumerate(e.pitches):
            nid = e.id if e.kind != "chord" else "%s-%d" % (e.id, k)
            attrs = 'xml:id="%s" pname="%s" oct="%d"' % (nid, p.step.lower(), p.octave)
            if not p.shown and p.alter:
                attrs += ' accid.ges="%s"' % ACCID_GES[p.alter]
            inner = ""
            if p.shown:
                inner += '<accid xml:id="%sa" accid="%s"/>' % (nid, ACCID_MEI[p.alter])
            if e.lyric and k == 0:
                inner += '<verse n="1"><syl xml:id="%s">%s</syl></verse>' % (e.lyric_id, e.lyric)
            if e.kind != "chord":
                attrs += ' dur="%d"%s%s' % (e.base, dots, grace)
                if e.cross_staff:
                    attrs += ' staff="%d"' % e.cross_staff
                inner += artic
            notes.append('<note %s>%s</note>' % (attrs, inner) if inner else '<note %s/>' % attrs)
        if e.kind != "chord":
            return notes[0]
        return '<chord xml:id="%s" dur="%d"%s>%s%s</chord>' % (e.id, e.base, dots, "".join(notes), artic)
