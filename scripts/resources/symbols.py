"""What each picture shows. A symbol key (\"note:4\", \"clef:G\", \"label:Cut\")
becomes a Picture; the tables below give the key of every palette tool,
toolbar button and cursor by the stem of its file name."""

import math
import re

from outlines import LINE, SPACE, STEM, Picture

NOTE_HEADS = {0: "noteheads.sM1", 1: "noteheads.s0", 2: "noteheads.s1"}
FLAGS = {8: 3, 16: 4, 32: 5, 64: 6, 128: 7}
RESTS = {0: "rests.M1", 1: "rests.0", 2: "rests.1", 4: "rests.2", 8: "rests.3",
         16: "rests.4", 32: "rests.5", 64: "rests.6", 128: "rests.7"}
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
SHARP_STEPS = [4, 1, 5, 2, -1, 3, 0]
FLAT_STEPS = [0, 3, -1, 2, -2, 1, -3]


def note(p, value, dx=0, dy=0, scale=1.0, stem_down=False, grace_slash=False):
    head = NOTE_HEADS.get(value, "noteheads.s2")
    width = p.glyph(head, dx, dy, scale)
    p.anchor = p.anchor or (dx + width / 2, dy)
    if value >= 2:
        flags = FLAGS.get(value, 0)
        length = (3.5 * SPACE + max(0, flags - 2) * 0.5 * SPACE) * scale
        if stem_down:
            p.rect(dx, dy - 30 * scale, dx + STEM * scale, dy - length)
            if flags:
                p.glyph(f"flags.d{flags}", dx, dy - length, scale)
        else:
            x = dx + width - STEM * scale
            p.rect(x, dy + 30 * scale, x + STEM * scale, dy + length)
            if flags:
                p.glyph(f"flags.u{flags}", x, dy + length, scale)
            if grace_slash:
                p.line(x - 150 * scale, dy + length - 450 * scale, x + 250 * scale, dy + length - 100 * scale, 22 * scale)
    return width


def digits(p, number, dx, dy, scale=1.0):
    x = dx
    for ch in str(number):
        x += p.glyph(DIGITS[int(ch)], x, dy, scale)
    return x - dx


def centred_digits(p, number, cx, dy, scale=1.0):
    width = sum(p.fonts.music_glyphs[DIGITS[int(c)]].width for c in str(number)) * scale
    digits(p, number, cx - width / 2, dy, scale)


def clef_picture(p, kind):
    p.staff(-100, 1000)
    octave = None
    if kind.startswith("G"):
        glyph, line = "clefs.G", -SPACE
        octave = {"G8va": 1, "G8vb": -1}.get(kind)
    elif kind.startswith("F"):
        glyph, line = "clefs.F", SPACE
        octave = {"F8va": 1, "F8vb": -1}.get(kind)
    elif kind == "perc":
        glyph, line = "clefs.percussion", 0
    else:
        glyph, line = "clefs.C", {"alto": 0, "tenor": SPACE, "mezzo": -SPACE, "soprano": -2 * SPACE}[kind]
    width = p.glyph(glyph, 100, line)
    if octave == 1:
        p.glyph("eight", 100 + width / 2 - 90, 1250 if glyph == "clefs.G" else 450, 0.55)
    elif octave == -1:
        p.glyph("eight", 100 + width / 2 - 90, -1000 if glyph == "clefs.G" else -900, 0.55)


def key_picture(p, count):
    accidentals = min(abs(count), 7)
    p.staff(-50, 320 + accidentals * 260)
    p.glyph("clefs.G_change", 0, -SPACE)
    glyph = "accidentals.sharp" if count > 0 else "accidentals.flat"
    steps = SHARP_STEPS if count > 0 else FLAT_STEPS
    for i in range(accidentals):
        p.glyph(glyph, 350 + i * 260, steps[i] * SPACE / 2)


def time_picture(p, text):
    p.staff(-80, 560)
    if text == "C":
        p.glyph("timesig.C44", 40, 0)
    elif text == "C|":
        p.glyph("timesig.C22", 40, 0)
    elif text == "custom":
        p.text("?", 140, -250, 500)
    else:
        upper, lower = text.split("/")
        centred_digits(p, upper, 240, 0)
        centred_digits(p, lower, 240, -500)


def barline_picture(p, kind):
    p.staff(0, 900, 5)
    thin, thick = 30, 110

    def bar(x, w):
        p.rect(x, -500, x + w, 500)

    def dots(x):
        p.glyph("dots.dot", x, SPACE / 2)
        p.glyph("dots.dot", x, -SPACE / 2)

    if kind == "single":
        bar(450, thin)
    elif kind == "double":
        bar(380, thin)
        bar(500, thin)
    elif kind == "final":
        bar(380, thin)
        bar(480, thick)
    elif kind == "repeat-start":
        bar(300, thick)
        bar(460, thin)
        dots(560)
    elif kind == "repeat-end":
        dots(280)
        bar(440, thin)
        bar(540, thick)
    elif kind == "repeat-both":
        dots(160)
        bar(320, thin)
        bar(420, thick)
        bar(580, thin)
        dots(680)


def tuplet_picture(p, label):
    p.line(0, 500, 0, 750, 30)
    p.line(0, 750, 300, 750, 30)
    p.line(700, 750, 1000, 750, 30)
    p.line(1000, 750, 1000, 500, 30)
    if label.isdigit():
        centred_digits(p, label, 500, 560, 0.8)
    else:
        p.text(label, 400, 560, 380)
    for i in range(3):
        note(p, 8 if label != "2" else 4, 60 + i * 320, -300, 0.7)


def dynamic_picture(p, letters):
    names = {"f": "f", "m": "m", "p": "p", "r": "r", "s": "s", "z": "z"}
    p.music_text([names[c] for c in letters])


def hairpin(p, opening):
    if opening:
        p.line(0, 0, 1200, 300, 40)
        p.line(0, 0, 1200, -300, 40)
    else:
        p.line(0, 300, 1200, 0, 40)
        p.line(0, -300, 1200, 0, 40)


def circled(p, label):
    p.ellipse(0, 0, 400, 400, 50)
    if label.isdigit():
        width = sum(p.fonts.music_glyphs[DIGITS[int(c)]].width for c in label) * 0.9
        digits(p, label, -width / 2, -225, 0.9)
    else:
        p.text(label, -170, -180, 360)


def tremolo(p, strokes, between):
    note(p, 2 if between else 4, 0, -SPACE)
    if between:
        note(p, 2, 900, -SPACE)
    top = -SPACE + 3.5 * SPACE
    for i in range(strokes):
        y = top - 250 - i * 160
        if between:
            p.line(250, y - 60, 1250, y + 60, 70)
        else:
            p.line(180, y - 70, 460, y + 70, 60)


def tie(p, multi):
    chords = (0, SPACE) if multi else (0,)
    for y in chords:
        note(p, 4, 0, y, stem_down=False) if y == 0 else p.glyph("noteheads.s2", 0, y)
        note(p, 4, 900, y) if y == 0 else p.glyph("noteheads.s2", 900, y)
        arc = []
        for i in range(11):
            t = i / 10
            arc.append((250 + 650 * t, y - 200 - 200 * (1 - (2 * t - 1) ** 2)))
        for i in range(10, -1, -1):
            t = i / 10
            arc.append((250 + 650 * t, y - 200 - 130 * (1 - (2 * t - 1) ** 2)))
        p.polygon(arc)


def slur(p):
    """Three notes of different pitch under one arc."""
    for i, step in enumerate((0, 2, 1)):
        note(p, 4, i * 450, step * SPACE / 2)
    top = 3.5 * SPACE + SPACE
    arc = [(100 + 1000 * i / 12, top + 260 * math.sin(math.pi * i / 12)) for i in range(13)]
    arc += [(100 + 1000 * i / 12, top + 170 * math.sin(math.pi * i / 12)) for i in range(12, -1, -1)]
    p.polygon(arc)


def unify_signatures(p):
    """A key signature and a time signature on one staff."""
    p.staff(-80, 1000)
    p.glyph("accidentals.sharp", 0, SHARP_STEPS[0] * SPACE / 2)
    centred_digits(p, "4", 640, 0)
    centred_digits(p, "4", 640, -500)


def voices(p, black_bar):
    """Two voices: one stem up, one stem down."""
    note(p, 4, 0, SPACE / 2)
    note(p, 4, 420, -SPACE / 2, stem_down=True)
    if black_bar:
        p.rect(-80, -1150, 830, -1000)


def pointer(p):
    """An arrow pointer whose tip is the anchor."""
    p.polygon([(0, 0), (0, -1000), (230, -780), (400, -1120), (520, -1060), (360, -730), (680, -700)])
    p.anchor = (0, 0)


def magnifier(p, mark=""):
    p.ellipse(0, 0, 400, 400, 90)
    p.line(280, -280, 650, -650, 150)
    if mark:
        p.text(mark, -170, -170, 340)
    p.anchor = (0, 0)


def hand(p):
    p.ellipse(0, -150, 330, 380)
    for i, h in enumerate((420, 560, 540, 450)):
        x = -290 + i * 170
        p.rect(x, 0, x + 120, h)
    p.polygon([(-330, -150), (-560, 180), (-470, 240), (-250, 20)])
    p.anchor = (0, 0)


def fret_grid(p):
    for i in range(5):
        p.rect(i * 200, 0, i * 200 + 24, 900)
    for j in range(5):
        p.rect(0, j * 225, 824, j * 225 + 24 + (40 if j == 4 else 0))
    p.ellipse(212, 560, 70, 70)
    p.ellipse(612, 340, 70, 70)


def boxed(p, label):
    p.rect(-60, -60, 700, 0)
    p.rect(-60, 760, 700, 820)
    p.rect(-60, -60, 0, 820)
    p.rect(640, -60, 700, 820)
    p.text(label, 140, 140, 520)


def arpeggio(p):
    for i in range(4):
        p.glyph("scripts.arpeggio", 0, -500 + i * 250)


def glissando(p):
    p.glyph("noteheads.s2", 0, -300)
    p.glyph("noteheads.s2", 1000, 300)
    p.line(330, -250, 1000, 250, 40)


def repeat_measure(p):
    p.line(0, -400, 600, 400, 120)
    p.glyph("dots.dot", 40, 250, 1.3)
    p.glyph("dots.dot", 450, -250, 1.3)


def volta(p, number):
    p.rect(0, 0, 30, 500)
    p.rect(0, 470, 1200, 500)
    centred_digits(p, number, 240, 80, 0.6)
    p.glyph("dots.dot", 400, 110, 0.8)


def pedal_bracket(p, notch):
    p.rect(0, 0, 40, 400)
    p.rect(0, 0, 1200, 40)
    if notch:
        p.line(400, 20, 600, 380, 40)
        p.line(600, 380, 800, 20, 40)
    p.rect(1160, 0, 1200, 400)


def beamed(p, gap):
    for i, x in enumerate((0, 700)):
        p.glyph("noteheads.s2", x, 0)
        p.rect(x + 300, 30, x + 326, 875)
    if gap:
        p.rect(300, 800, 520, 900)
        p.rect(806, 800, 1026, 900)
    else:
        p.rect(300, 800, 1026, 900)
    p.anchor = (163, 0)


def chord(p):
    for y in (0, 2 * SPACE / 2, 4 * SPACE / 2):
        p.glyph("noteheads.s2", 0, y - SPACE)
    p.rect(300, -SPACE + 30, 326, SPACE + 3.5 * SPACE)
    p.anchor = (163, 0)


def metronome(p):
    note(p, 4, 0, 0)
    p.text("=", 430, 80, 420)
    p.text("60", 860, 0, 520)


def grace(p, slash):
    note(p, 8, 0, 0, 0.7, grace_slash=slash)


def parens(p):
    p.glyph("accidentals.leftparen", 150, 0)
    p.glyph("accidentals.sharp", 150, 0)
    p.glyph("accidentals.rightparen", 425, 0)


def flip_stem(p):
    note(p, 4, 0, 0)
    p.polygon([(600, 500), (800, 750), (1000, 500)])
    p.rect(770, -300, 830, 520)
    p.polygon([(600, -300), (800, -550), (1000, -300)])


def label_picture(p, text):
    p.text(text, 0, 0, 500)


def build(fonts, key, staffless=False):
    """The Picture of a symbol key."""
    p = Picture(fonts)
    p.staffless = staffless
    kind, _, arg = key.partition(":")
    if kind == "note":
        note(p, int(arg))
    elif kind == "rest":
        p.glyph(RESTS[int(arg)], 0, 0)
    elif kind == "mmrest":
        p.rect(0, -120, 1000, 120)
        p.rect(0, -300, 40, 300)
        p.rect(960, -300, 1000, 300)
        centred_digits(p, "4", 500, 350, 0.8)
    elif kind == "glyph":
        p.glyph(arg)
    elif kind == "glyphs":
        p.music_text(arg.split(","))
    elif kind == "acc":
        p.glyph("accidentals." + arg)
    elif kind == "clef":
        clef_picture(p, arg)
    elif kind == "ottava":
        digits(p, 8, 0, 0)
        p.text("va" if arg == "up" else "vb", 380, 0, 300)
        for i in range(4):
            p.rect(900 + i * 200, 440 if arg == "up" else 0, 1000 + i * 200, 480 if arg == "up" else 40)
    elif kind == "key":
        key_picture(p, int(arg))
    elif kind == "time":
        time_picture(p, arg)
    elif kind == "bar":
        barline_picture(p, arg)
    elif kind == "tuplet":
        tuplet_picture(p, arg)
    elif kind == "dyn":
        dynamic_picture(p, arg)
    elif kind == "hairpin":
        hairpin(p, arg == "cresc")
    elif kind == "circled":
        circled(p, arg)
    elif kind == "tremolo":
        tremolo(p, int(arg), False)
    elif kind == "tremolo2":
        tremolo(p, int(arg), True)
    elif kind == "tie":
        tie(p, arg == "multi")
    elif kind == "slur":
        slur(p)
    elif kind == "unify":
        unify_signatures(p)
    elif kind == "voices":
        voices(p, arg == "black")
    elif kind == "pointer":
        pointer(p)
        if arg:
            p.text(arg, 300, -1650, 420)
    elif kind == "zoom":
        magnifier(p, arg)
    elif kind == "hand":
        hand(p)
    elif kind == "fret":
        fret_grid(p)
    elif kind == "boxed":
        boxed(p, arg)
    elif kind == "arpeggio":
        arpeggio(p)
    elif kind == "gliss":
        glissando(p)
    elif kind == "repeatmeasure":
        repeat_measure(p)
    elif kind == "volta":
        volta(p, arg)
    elif kind == "pedalbracket":
        pedal_bracket(p, arg == "notch")
    elif kind == "beamed":
        beamed(p, arg == "gap")
    elif kind == "chord":
        chord(p)
    elif kind == "metronome":
        metronome(p)
    elif kind == "grace":
        grace(p, arg == "slash")
    elif kind == "parens":
        parens(p)
    elif kind == "flipstem":
        flip_stem(p)
    elif kind == "coda-text":
        x = p.text(arg, 0, 0, 420)
        p.glyph("scripts.coda", x + 300, 200, 0.9)
    elif kind == "segno-text":
        x = p.text(arg, 0, 0, 420)
        p.glyph("scripts.segno", x + 300, 200, 0.9)
    elif kind == "label":
        label_picture(p, arg)
    else:
        raise ValueError("unknown symbol " + key)
    return p


# The palette tools: the cursor stem of each tool's command, by icon stem.
ICON_CURSOR = {
    "c01": "1CTREBL", "c02": "1CBASS", "c03": "1CALTO", "c05": "1CTREBLA", "c06": "1CTREBLB",
    "c07": "1CBASSA", "c08": "1CBASSB", "c11": "1CTENOR", "c12": "1CMEZZO", "c13": "1CSOPRANO",
    "c04": "1ECPERC", "c09": "1EALT8A", "c10": "1EALT8B",
    "s01": "1SC", "s02": "1SCX", "s03": "1S22", "s04": "1S24", "s05": "1S34", "s06": "1S44",
    "s07": "1S38", "s08": "1S68", "s09": "1SCUSTM", "s10": "1SSharp0",
    "b20": "1BSIMPL", "b01": "1BDBL", "b02": "1BRLEFT", "b03": "1BRRGHT", "b04": "1BRDBL",
    "b05": "1BEND", "b06": "1BAREPB", "b07": "1BAREPE", "b08": "1ERMea", "b16": "1BRSegno",
    "b09": "1BRDCAS", "b10": "1BRDCAF", "b11": "1ERdsaf", "b12": "1BRDC", "b13": "1BRDS",
    "b14": "1br_dc", "b15": "1br_ds", "b17": "1BRFine", "b18": "1ERCoda", "b19": "1ERToCod",
    "nuta01": "1NN000", "nuta02": "1NN001", "nuta03": "1NN002", "nuta04": "1NN004",
    "nuta05": "1NN008", "nuta06": "1NN016", "nuta07": "1NN032", "nuta09": "1NN064",
    "nuta10": "1NN128", "nuta11": "1NCLUST", "nuta16": "1NDOT", "nuta17": "1NDotDbl",
    "nuta18": "1NTIE", "nuta19": "1NTIEMU", "nuta20": "1NACCS", "nuta21": "1NACCSD",
    "nuta22": "1NACCF", "nuta23": "1NACCFD", "nuta24": "1NACCN",
    "r01": "1RCUSTM", "r02": "1RR000", "r03": "1RR001", "r04": "1RR002", "r05": "1RR004",
    "r06": "1RR008", "r07": "1RR016", "r08": "1RR032", "r09": "1RR064", "r10": "1RR128",
    "rytm01": "1G23", "rytm02": "1G32", "rytm03": "1G43", "rytm04": "1G54", "rytm05": "1G64",
    "rytm07": "1G72", "rytm08": "1GMN",
    "n01": "1ALegato", "n02": "1EGRUPP", "n03": "1AFermat", "n04": "1AStacc", "n05": "1APortat",
    "n06": "1AAccent", "n07": "1AAccInv", "n08": "1ATrill", "n12": "1AMorden", "n13": "1AMorInv",
    "n14": "1ATrem1", "n16": "1ATrem2", "n17": "1ATrem3", "n18": "1ATrem4", "n22": "1AaTrem1",
    "n23": "1AaTrem2", "n24": "1AaTrem3", "n25": "1AaTrem4", "n19": "1AArpgio", "n20": "1AGlissndo",
    "n21": "1AExpression",
    "t12": "1ETMARK", "t05": "1TAllegr", "t01": "1TLento", "t02": "1TLargo", "t03": "1TAdagio",
    "t04": "1TAndant", "t06": "1TAllegt", "t07": "1TPresto", "t08": "1TPresti", "t13": "1TATempo",
    "t10": "1ETACCEL", "t11": "1ETDECEL", "t09": "1ETRIT",
    "d16": "1DHarLft", "d17": "1DHarRgt", "d01": "1DCresc", "d02": "1DDecres", "d10": "1Df",
    "d13": "1Dffff", "d12": "1Dfff", "d11": "1Dff", "d09": "1Dmf", "d08": "1Dfp", "d07": "1Dmp",
    "d06": "1Dp", "d05": "1Dpp", "d04": "1Dppp", "d03": "1Dpppp", "d14": "1EDsfp", "d15": "1EDsfz",
    "tt01": "1EText", "tt02": "1ELyric", "tt31": "1EGuch", "tt34": "1EBREATH",
    "tt35": "1EPEDP", "tt33": "1EPEDA", "tt28": "1EPEDV", "tt37": "1EPEDN",
    "tt29": "1EBOWGUP", "tt30": "1EBOWGDN",
}
for number, stem in enumerate(("tt04", "tt06", "tt08", "tt10", "tt12", "tt16", "tt19", "tt21", "tt23", "tt26"), 1):
    ICON_CURSOR[stem] = f"1ECIRC{number:02d}"
for letter, stem in zip("ABCDEFGHIJ", ("tt05", "tt07", "tt09", "tt11", "tt15", "tt18", "tt20", "tt22", "tt24", "tt27")):
    ICON_CURSOR[stem] = "1ecirc_" + letter.lower()
for i in range(1, 8):
    ICON_CURSOR[f"s{10 + 2 * i - 1}"] = f"1SFlat{i}"
    ICON_CURSOR[f"s{10 + 2 * i}"] = f"1SSharp{i}"

# Palette tools whose command has no cursor of its own.
ICON_SYMBOL = {
    "nuta12": "beamed:", "nuta13": "beamed:gap", "nuta14": "flipstem:", "nuta15": "chord:",
    "nuta25": "parens:", "acciaccatura": "grace:slash", "appoggiatura": "grace:",
    "tt32": "label:Aa", "Rehearsal_Mark": "boxed:A",
}

NOTE_VALUES = {"000": 0, "001": 1, "002": 2, "004": 4, "008": 8, "016": 16, "032": 32, "064": 64, "128": 128}

CURSOR_SYMBOL = {
    "NCLUST": "chord:", "NDOT": "glyph:dots.dot", "NDotDbl": "glyphs:dots.dot,space,dots.dot",
    "NTIE": "tie:", "NTIEMU": "tie:multi", "NACCS": "acc:sharp", "NACCSD": "acc:doublesharp",
    "NACCF": "acc:flat", "NACCFD": "acc:flatflat", "NACCN": "acc:natural", "RCUSTM": "mmrest:",
    "AStacc": "glyph:scripts.staccato", "APortat": "glyph:scripts.uportato",
    "ALegato": "slur:", "AAccent": "glyph:scripts.sforzato",
    "AAccInv": "glyph:scripts.umarcato", "AFermat": "glyph:scripts.ufermata",
    "ATrill": "glyph:scripts.trill", "AMorden": "glyph:scripts.mordent",
    "AMorInv": "glyph:scripts.prall", "EGRUPP": "glyph:scripts.turn",
    "AArpgio": "arpeggio:", "AGlissndo": "gliss:", "AExpression": "glyph:scripts.espr",
    "CTREBL": "clef:G", "CBASS": "clef:F", "CMEZZO": "clef:mezzo", "CALTO": "clef:alto",
    "CTENOR": "clef:tenor", "CTREBLA": "clef:G8va", "CTREBLB": "clef:G8vb", "CBASSA": "clef:F8va",
    "CBASSB": "clef:F8vb", "CSOPRANO": "clef:soprano", "ECPERC": "clef:perc",
    "BSIMPL": "bar:single", "BDBL": "bar:double", "BEND": "bar:final", "BRLEFT": "bar:repeat-start",
    "BRRGHT": "bar:repeat-end", "BRDBL": "bar:repeat-both", "BRDC": "label:D.C.",
    "BRDCAF": "label:D.C. Fine", "BRDS": "label:D.S.", "BRDCAS": "segno-text:D.C. al",
    "BRFine": "label:Fine", "BRSegno": "glyph:scripts.segno", "BAREPB": "volta:1", "BAREPE": "volta:2",
    "ERdsaf": "label:D.S. Fine", "ERCoda": "glyph:scripts.coda", "ERToCod": "coda-text:To",
    "ERMea": "repeatmeasure:", "br_dc": "coda-text:D.C. al", "br_ds": "coda-text:D.S. al",
    "SC": "time:C", "SCX": "time:C|", "S22": "time:2/2", "S24": "time:2/4", "S34": "time:3/4",
    "S44": "time:4/4", "S38": "time:3/8", "S68": "time:6/8", "SCUSTM": "time:custom",
    "G23": "tuplet:2", "G32": "tuplet:3", "G43": "tuplet:4", "G54": "tuplet:5", "G64": "tuplet:6",
    "G72": "tuplet:7", "GMN": "tuplet:n",
    "DHarLft": "hairpin:cresc", "DHarRgt": "hairpin:dim", "DCresc": "label:cresc.",
    "DDecres": "label:decresc.", "EDsfp": "dyn:sfp", "EDsfz": "dyn:sfz", "Dfp": "dyn:fp",
    "TLento": "label:Lento", "TLargo": "label:Largo", "TAdagio": "label:Adagio",
    "TAndant": "label:Andante", "TAllegr": "label:Allegro", "TAllegt": "label:Allegretto",
    "TPresto": "label:Presto", "TPresti": "label:Prestiss.", "TATempo": "label:a tempo",
    "ETRIT": "label:rit.", "ETACCEL": "label:accel.", "ETDECEL": "label:rall.", "ETMARK": "metronome:",
    "EText": "label:Abc", "ELyric": "label:la-la", "EGuch": "fret:",
    "EPEDP": "glyph:pedal.Ped", "EPEDA": "glyph:pedal.*", "EPEDV": "pedalbracket:notch",
    "EPEDN": "pedalbracket:", "EALT8A": "ottava:up", "EALT8B": "ottava:down",
    "EBOWGUP": "glyph:scripts.upbow", "EBOWGDN": "glyph:scripts.downbow",
    "EBREATH": "glyph:scripts.rcomma",
}


def cursor_stem_symbol(stem):
    """The symbol key of a palette cursor stem (\"1NN004\", \"1AStacc\")."""
    m = re.fullmatch(r"(\d)NN(\d{3})", stem)
    if m:
        return f"note:{NOTE_VALUES[m.group(2)]}"
    m = re.fullmatch(r"1RR(\d{3})", stem)
    if m:
        return f"rest:{NOTE_VALUES[m.group(1)]}"
    m = re.fullmatch(r"1SSharp(\d)", stem)
    if m:
        return f"key:{int(m.group(1))}"
    m = re.fullmatch(r"1SFlat(\d)", stem)
    if m:
        return f"key:-{int(m.group(1))}"
    m = re.fullmatch(r"1Dp+|1Df+|1Dm[pf]", stem)
    if m:
        return "dyn:" + stem[2:]
    m = re.fullmatch(r"1ATrem(\d)", stem)
    if m:
        return f"tremolo:{m.group(1)}"
    m = re.fullmatch(r"1AaTrem(\d)", stem)
    if m:
        return f"tremolo2:{m.group(1)}"
    m = re.fullmatch(r"1ECIRC(\d\d)", stem)
    if m:
        return f"circled:{int(m.group(1))}"
    m = re.fullmatch(r"1ecirc_([a-j])", stem, re.IGNORECASE)
    if m:
        return "circled:" + m.group(1).upper()
    return CURSOR_SYMBOL.get(stem[1:])


def palette_symbol(stem):
    """The symbol key of a palette icon stem (\"nuta04\", \"c01_ls\")."""
    base = stem[:-3] if stem.endswith("_ls") else stem
    if base in ICON_SYMBOL:
        return ICON_SYMBOL[base]
    cursor = ICON_CURSOR.get(base)
    if cursor is None:
        return None
    return cursor_stem_symbol(cursor)
