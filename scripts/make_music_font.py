#!/usr/bin/env python3
"""Makes the music font Lirato12 (TrueType) from an engraving font.

    make_music_font.py SOURCE.otf OUT.ttf

Each of the 152 codes of the score's glyph table lies at U+F000 + code.
The outlines are scaled so that one staff space (250 source units) is
75/440 of the em: the score sizes its music font at space x 440 / 75.
Glyph origins stay where the source has them (a clef's reference line,
an accidental's centre) on the baseline, except where the score draws a
glyph at a baseline of its own: note heads and the common and cut time
signs stand on it, the quarter rest stands one and a half spaces below
its middle, the dot a third of a space below its centre, and grace heads
a quarter space below theirs."""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UNITS = 2048
SCALE = UNITS * 75.0 / 440.0 / 250.0
GRACE = 0.65
FAMILY = "Lirato12"
FIXED_DATE = 3786912000   # 2024-01-01, in seconds since 1904

# Heads are drawn half a space above their step's line plus a pixel, so
# they stand on the baseline; the quarter rest's ink is centred 1.5 spaces
# above it.
HEAD = 125
QUARTER_REST = 339
UP_FLAG = 750
# Dots (augmentation, repeat, staccato) are drawn a third of a space below
# the place they mark.
DOT = 83
# Marks drawn centred on their place (the fermatas) are centred on their
# origin in the source: they are moved right to start at it, so that their
# advance is their ink.
CENTRED = {0x7C, 0x7A}
CENTRED |= {0x8B}   # the repeat-last-measure sign, centred in its measure

# The small 8 of an octave clef, standing on its origin like the digits:
# the transpose dialog's key picker sets it beside the clef.
OCTAVE_MARK = 0.5

ARPEGGIO_STRETCH = 2.35 * 250 / 500

DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def shift_part(part, dx):
    """The part moved right by dx source units."""
    if part[0] == "glyph":
        return (part[0], part[1], part[2] + dx, part[3], part[4], part[5])
    return (part[0], [(x + dx, y) for x, y in part[1]])


def g(name, dx=0, dy=0, scale=1.0, yscale=None):
    return ("glyph", name, dx, dy, scale, scale if yscale is None else yscale)


def rect(x0, y0, x1, y1):
    return ("poly", [(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def stroke(x0, y0, x1, y1, width):
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    return ("poly", [(x0 - nx, y0 - ny), (x1 - nx, y1 - ny), (x1 + nx, y1 + ny), (x0 + nx, y0 + ny)])


ACCIDENTAL_WIDTHS = {"accidentals.sharp": 275, "accidentals.doublesharp": 250, "accidentals.flat": 200,
                     "accidentals.flatflat": 362, "accidentals.natural": 166}


def paren(name, scale=1.0):
    """The accidental between parentheses (the parentheses of the source
    reach 150 units to the left and right of their origin)."""
    return [g("accidentals.leftparen", 150 * scale, 0, scale), g(name, 150 * scale, 0, scale),
            g("accidentals.rightparen", (150 + ACCIDENTAL_WIDTHS[name]) * scale, 0, scale)]


def tremolo(count):
    return [stroke(-150, y - 60, 150, y + 60, 75) for y in (i * 190 - (count - 1) * 95 for i in range(count))]


def trill_with(accidental):
    return [g("scripts.trill"), g(accidental, 200, 480, 0.6)]


# The glyph table: code -> parts. Parts are glyphs of the source font
# (name, offset, scale) and polygons, all in source units.
TABLE = {}
for i, d in enumerate(DIGITS):
    TABLE[0x30 + i] = [g(d)]
TABLE.update({
    0x45: [g("noteheads.sM1", 0, HEAD)], 0x44: [g("noteheads.s0", 0, HEAD)], 0x4F: [g("noteheads.s1", 0, HEAD)],
    0x4D: [g("noteheads.s2", 0, HEAD)],
    # Up flags are drawn three spaces below the stem's end: they hang from it.
    0x46: [g("flags.u3", 0, UP_FLAG)], 0x47: [g("flags.u4", 0, UP_FLAG)], 0x48: [g("flags.u5", 0, UP_FLAG)],
    0x49: [g("flags.u6", 0, UP_FLAG)], 0x4A: [g("flags.u7", 0, UP_FLAG)],
    0x54: [g("flags.d3")], 0x55: [g("flags.d4")], 0x56: [g("flags.d5")], 0x57: [g("flags.d6")], 0x58: [g("flags.d7")],
    0x6F: [g("clefs.G")], 0x70: [g("clefs.F")], 0x71: [g("clefs.C")],
    0x6C: [g("clefs.G_change")], 0x6D: [g("clefs.F_change")], 0x6E: [g("clefs.C_change")],
    0x43: [g("clefs.tab")],
    0x72: [g("accidentals.sharp")], 0xA0: paren("accidentals.sharp"),
    0x73: [g("accidentals.doublesharp")], 0xA1: paren("accidentals.doublesharp"),
    0x74: [g("accidentals.flat")], 0xA2: paren("accidentals.flat"),
    0x75: [g("accidentals.flatflat")], 0xA3: paren("accidentals.flatflat"),
    0x76: [g("accidentals.natural")], 0xA4: paren("accidentals.natural"),
    0x6A: [g("timesig.C44", 0, 250)], 0x6B: [g("timesig.C22", 0, 250)],
    0x62: [g("rests.M1")], 0x61: [g("rests.0")], 0x63: [g("rests.1")], 0x64: [g("rests.2", 0, QUARTER_REST)], 0x65: [g("rests.3")],
    0x66: [g("rests.4")], 0x67: [g("rests.5")], 0x68: [g("rests.6")], 0x69: [g("rests.7")],
    0x42: [g("dots.dot", 0, DOT)],
    0x50: [g("scripts.tenuto")], 0x51: [g("scripts.uportato")], 0x52: [g("scripts.dportato")],
    0x53: [g("scripts.sforzato")], 0x77: [g("scripts.mordent")], 0x78: [g("scripts.prall")],
    0x93: [g("p")], 0x94: [g("m")], 0x95: [g("f")], 0x96: [g("s")], 0x97: [g("z")], 0x98: [g("r")],
    0x99: [g("scripts.staccato")], 0x9A: [g("scripts.umarcato")],
    0x7E: [g("scripts.segno")], 0x7C: [g("scripts.ufermata")], 0x7A: [g("scripts.dfermata")],
    0x9B: [g("scripts.trill")], 0x9C: trill_with("accidentals.sharp"), 0x9D: trill_with("accidentals.flat"),
    0x9E: trill_with("accidentals.natural"),
    0x8F: tremolo(1), 0x90: tremolo(2), 0x91: tremolo(3), 0x92: tremolo(4),
    0x26: [g("scripts.upbow")], 0x27: [g("scripts.downbow")], 0x28: [g("scripts.ustaccatissimo")],
    0x29: [g("scripts.dstaccatissimo")], 0x2A: [g("scripts.dmarcato")], 0x2B: [g("scripts.open")],
    0x2C: [g("scripts.stopped")], 0x2D: [g("scripts.flageolet")], 0x2E: [g("eight", 0, 0, OCTAVE_MARK)],
    0x2F: [g("scripts.espr")],
    0x5B: [g("noteheads.s2", 0, 62, GRACE)],
    0x3A: [g("flags.u3", 0, 0, GRACE)], 0x3B: [g("flags.d3", 0, 0, GRACE)],
    0xB4: [g("flags.u4", 0, 0, GRACE)], 0xB5: [g("flags.d4", 0, 0, GRACE)],
    0xB6: [g("flags.u5", 0, 0, GRACE)], 0xB7: [g("flags.d5", 0, 0, GRACE)],
    0x7B: [rect(0, -125, 1000, 125)],
    0x24: [g("brackettips.up")], 0x25: [g("brackettips.down")],
    0x5E: [g("scripts.trill_element")],
    0xA5: [g("accidentals.sharp", 0, 0, GRACE)], 0xA6: [g("accidentals.doublesharp", 0, 0, GRACE)],
    0xA7: [g("accidentals.flat", 0, 0, GRACE)], 0xA8: [g("accidentals.flatflat", 0, 0, GRACE)],
    0xA9: [g("accidentals.natural", 0, 0, GRACE)],
    0xAA: paren("accidentals.sharp", GRACE), 0xAB: paren("accidentals.doublesharp", GRACE),
    0xAC: paren("accidentals.flat", GRACE), 0xAD: paren("accidentals.flatflat", GRACE),
    0xAE: paren("accidentals.natural", GRACE),
    0x81: [g("scripts.upedalheel")], 0x82: [g("scripts.dpedalheel")], 0x83: [g("scripts.upedaltoe")],
    0x84: [g("scripts.dpedaltoe")], 0x85: [g("pedal..")], 0x86: [g("pedal.M")], 0x87: [g("pedal.e")],
    0x88: [g("pedal.d")], 0x89: [g("pedal.P")], 0x8A: [g("pedal.*")], 0x4B: [g("pedal.Ped")],
    0x59: [g("scripts.varsegno")], 0x7D: [g("scripts.coda")],
    0x8B: [stroke(-300, -400, 300, 400, 120), g("dots.dot", -320, 200, 1.3), g("dots.dot", 170, -270, 1.3)],
    0xB3: [g("clefs.percussion")], 0x79: [g("scripts.turn")], 0xB1: [g("scripts.upbow")],
    0xB2: [g("scripts.downbow")], 0xBA: [g("clefs.percussion_change")],
    0x21: [g("scripts.rcomma")],
    # One segment of an arpeggio line, 2.35 spaces from the baseline up, so
    # that segments drawn that far apart join: two periods of the source's
    # element stretched to that length.
    0x60: [g("scripts.arpeggio", 0, 0, 1.0, ARPEGGIO_STRETCH),
           g("scripts.arpeggio", 0, 250 * ARPEGGIO_STRETCH, 1.0, ARPEGGIO_STRETCH)],
    0xC5: [g("noteheads.s2cross", 0, HEAD)], 0xC6: [g("noteheads.s2diamond", 0, HEAD)],
    0xC7: [g("noteheads.s2triangle", 0, HEAD)], 0xC8: [g("noteheads.s2slash", 0, HEAD)],
    # Flags of the second grace kind, up and down, one, two and three flags.
    0xC9: [g("flags.ugrace", 0, 0, GRACE)], 0xCA: [g("flags.dgrace", 0, 0, GRACE)],
    0xCB: [g("flags.u4", 0, 0, GRACE), stroke(-60, -420, 300, -80, 30)],
    0xCC: [g("flags.d4", 0, 0, GRACE), stroke(-60, 420, 300, 80, 30)],
    0xCD: [g("flags.u5", 0, 0, GRACE), stroke(-60, -470, 300, -130, 30)],
    0xCE: [g("flags.d5", 0, 0, GRACE), stroke(-60, 470, 300, 130, 30)],
    # The two forms of the program-change mark.
    0xCF: [rect(0, 0, 500, 500)],
    0xD0: [rect(0, 0, 500, 60), rect(0, 440, 500, 500), rect(0, 0, 60, 500), rect(440, 0, 500, 500)],
    0xC4: [rect(0, 0, 500, 500)],
})
# The notes of metronome marks, outside the glyph table: a stemmed half note
# (0x40) and black note (0x3E) whose stem ends one space above the baseline,
# where the mark draws its flag, and whose advance ends at the stem.
STEM = 30
HEAD_WIDTH = 295


def metronome_note(head):
    return [g(head, 0, -625), rect(HEAD_WIDTH - STEM, -600, HEAD_WIDTH, 250)]


METRONOME = {0x40: metronome_note("noteheads.s1"), 0x3E: metronome_note("noteheads.s2")}

# Codes the score reaches only through runs of the table: fixed-width digits
# one to nine (0xBA is the small percussion clef).
for i, code in enumerate(range(0xBB, 0xC4)):
    TABLE[code] = [g("fixedwidth." + DIGITS[i + 1])]


def signed_area(points):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])) / 2


def draw_parts(parts, source, pen):
    for part in parts:
        if part[0] == "glyph":
            _, name, dx, dy, scale, yscale = part
            source[name].draw(TransformPen(pen, (scale, 0, 0, yscale, dx, dy)))
        else:
            points = part[1]
            if signed_area(points) < 0:        # same turning as the source's outlines
                points = points[::-1]
            pen.moveTo(points[0])
            for p in points[1:]:
                pen.lineTo(p)
            pen.closePath()


def main():
    source_path, out_path = sys.argv[1:3]
    source_font = TTFont(source_path)
    source = source_font.getGlyphSet()
    if len(TABLE) != 152:
        raise SystemExit(f"the glyph table has {len(TABLE)} codes, not 152")
    TABLE.update(METRONOME)
    order = [".notdef"] + [f"u{0xF000 + code:04X}" for code in sorted(TABLE)]
    glyphs, metrics, cmap = {}, {}, {}
    empty = TTGlyphPen(None)
    glyphs[".notdef"] = empty.glyph()
    metrics[".notdef"] = (int(250 * SCALE), 0)
    for code in sorted(TABLE):
        name = f"u{0xF000 + code:04X}"
        parts = TABLE[code]
        if code in CENTRED:
            ink = BoundsPen(source)
            draw_parts(parts, source, ink)
            parts = [shift_part(p, -ink.bounds[0]) for p in parts]
        pen = TTGlyphPen(None)
        draw_parts(parts, source, TransformPen(Cu2QuPen(pen, 1.0, reverse_direction=True),
                                               (SCALE, 0, 0, SCALE, 0, 0)))
        glyphs[name] = pen.glyph()
        bounds = BoundsPen(source)
        draw_parts(parts, source, bounds)
        width = max((p[4] * source[p[1]].width + p[2]) for p in parts if p[0] == "glyph") if any(
            p[0] == "glyph" for p in parts) else 0
        if bounds.bounds:
            width = max(width, bounds.bounds[2])
        left = int(math.floor(bounds.bounds[0] * SCALE)) if bounds.bounds else 0
        metrics[name] = (int(round(width * SCALE)), left)
        cmap[0xF000 + code] = name

    fb = FontBuilder(UNITS, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    for name, glyph in glyphs.items():
        glyph.recalcBounds(fb.font["glyf"])
        metrics[name] = (metrics[name][0], getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    ascent, descent = int(round(2400 * SCALE)), int(round(2400 * SCALE))
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
    fb.setupNameTable({
        "familyName": FAMILY, "styleName": "Regular", "uniqueFontIdentifier": FAMILY + "-Regular",
        "fullName": FAMILY, "psName": FAMILY, "version": "Version 1.0",
        "copyright": "Copyright (c) 1996-2017 The LilyPond authors; SIL Open Font License 1.1",
        "licenseDescription": "SIL Open Font License, Version 1.1",
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent, achVendID="NONE",
                ulCodePageRange1=1 << 31)   # the symbol character set
    fb.setupPost()
    # Fixed dates keep the file the same from build to build.
    fb.font["head"].created = fb.font["head"].modified = FIXED_DATE
    fb.font.recalcTimestamp = False
    fb.font.save(out_path)


if __name__ == "__main__":
    main()
