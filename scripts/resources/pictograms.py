"""Pictograms for the buttons whose command has no musical symbol of its
own: office objects (scissors, printer, scanner, disc), the MIDI socket, the
image tools, and the editor's modes drawn with a note where one fits.
Picture units, 1000 a side, y upwards, as in pictures.shape."""

import math

from outlines import SPACE


def _box(p, x0, y0, x1, y1, w=50):
    p.rect(x0, y0, x1, y0 + w)
    p.rect(x0, y1 - w, x1, y1)
    p.rect(x0, y0, x0 + w, y1)
    p.rect(x1 - w, y0, x1, y1)


def _page(p, x0=220, y0=100, x1=780, y1=900):
    _box(p, x0, y0, x1, y1)


def _arrow(p, x0, y0, x1, y1, width=70, head=170):
    """A straight arrow from (x0, y0) to its tip at (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0) or 1
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    bx, by = x1 - ux * head, y1 - uy * head
    p.line(x0, y0, bx, by, width)
    p.polygon([(x1, y1), (bx - uy * head * 0.6, by + ux * head * 0.6), (bx + uy * head * 0.6, by - ux * head * 0.6)])


def _note(p, x, y, stem_up=True, scale=1.0):
    """A black note head with its stem, head centre near (x, y)."""
    width = p.glyph("noteheads.s2", x - 165 * scale, y, scale)
    if stem_up:
        p.rect(x - 165 * scale + width - 26 * scale, y + 30 * scale, x - 165 * scale + width, y + 3.3 * SPACE * scale)
    else:
        p.rect(x - 165 * scale, y - 30 * scale, x - 165 * scale + 26 * scale, y - 3.3 * SPACE * scale)


def _record(p, cx=760, cy=240, r=170):
    p.ellipse(cx, cy, r, r)


def _drum(p):
    p.ellipse(500, 560, 330, 110, 45)
    p.rect(170, 300, 215, 560)
    p.rect(785, 300, 830, 560)
    p.ellipse(500, 300, 330, 110, 45)
    p.line(260, 720, 620, 930, 45)
    p.line(740, 720, 380, 930, 45)


def _midi_socket(p):
    p.ellipse(500, 500, 380, 380, 70)
    for angle in (180, 135, 90, 45, 0):
        a = math.radians(angle)
        p.ellipse(500 + 210 * math.cos(a), 470 + 210 * math.sin(a), 55, 55)
    p.rect(440, 150, 560, 230)


def _eye(p):
    top = [(150 + 700 * i / 12, 500 + 230 * math.sin(math.pi * i / 12)) for i in range(13)]
    bottom = [(850 - 700 * i / 12, 500 - 230 * math.sin(math.pi * i / 12)) for i in range(13)]
    inner_top = [(230 + 540 * i / 12, 500 + 150 * math.sin(math.pi * i / 12)) for i in range(12, -1, -1)]
    inner_bottom = [(770 - 540 * i / 12, 500 - 150 * math.sin(math.pi * i / 12)) for i in range(12, -1, -1)]
    p.polygon(top + bottom)
    p.polygon(inner_top + inner_bottom)
    p.ellipse(500, 500, 120, 120)


def _staff(p, x0, x1, y, gap=80, lines=5, w=22):
    for i in range(lines):
        p.rect(x0, y + i * gap, x1, y + i * gap + w)


def draw(p, name):
    """Draws the pictogram; False when the name is not one of these."""
    if name == "scissors":
        p.ellipse(300, 250, 140, 140, 55)
        p.ellipse(700, 250, 140, 140, 55)
        p.line(380, 360, 760, 900, 70)
        p.line(620, 360, 240, 900, 70)
    elif name == "printer":
        _box(p, 280, 620, 720, 900)
        p.rect(100, 300, 900, 620)
        p.rect(280, 100, 720, 330)
        p.rect(330, 160, 670, 200)
        p.ellipse(780, 520, 40, 40)
    elif name == "scanner":
        p.rect(100, 200, 900, 450)
        p.rect(100, 520, 900, 580)
        p.line(100, 580, 820, 830, 50)
        p.rect(160, 300, 840, 340)
    elif name == "recognize":
        _page(p, 160, 80, 700, 920)
        _staff(p, 230, 630, 560, 60)
        _note(p, 400, 640, True, 0.7)
        _arrow(p, 560, 300, 930, 300, 60, 140)
    elif name == "disc":
        p.ellipse(500, 500, 400, 400, 230)
        p.ellipse(500, 500, 90, 90, 40)
    elif name == "send":
        _box(p, 100, 150, 650, 700)
        _arrow(p, 380, 420, 880, 880, 80, 200)
    elif name == "speaker":
        p.rect(120, 380, 300, 620)
        p.polygon([(300, 380), (520, 180), (520, 820), (300, 620)])
        for r in (160, 290):
            pts = [(520 + r * math.cos(math.radians(a)), 500 + r * math.sin(math.radians(a))) for a in range(-50, 51, 10)]
            pts += [(520 + (r + 55) * math.cos(math.radians(a)), 500 + (r + 55) * math.sin(math.radians(a))) for a in range(50, -51, -10)]
            p.polygon(pts)
    elif name == "markup":
        _page(p)
        p.polygon([(450, 650), (300, 500), (450, 350), (450, 420), (370, 500), (450, 580)])
        p.polygon([(550, 650), (700, 500), (550, 350), (550, 420), (630, 500), (550, 580)])
    elif name == "velocity":
        for i in range(5):
            p.rect(120 + i * 160, 150, 220 + i * 160, 250 + i * 150)
    elif name == "drum":
        _drum(p)
    elif name == "record_drum":
        _drum(p)
        _record(p, 820, 160, 130)
    elif name == "record_score":
        _page(p, 120, 100, 640, 900)
        _note(p, 380, 480, True, 0.8)
        _record(p)
    elif name == "record_track":
        for i in range(3):
            p.rect(100, 560 + i * 130, 900, 620 + i * 130)
        _record(p, 500, 260, 190)
    elif name == "midi":
        _midi_socket(p)
    elif name == "contrast":
        p.ellipse(500, 500, 380, 380, 60)
        p.polygon([(500 + 330 * math.cos(math.radians(a)), 500 + 330 * math.sin(math.radians(a))) for a in range(90, 271, 10)])
    elif name == "delete_page":
        _page(p)
        p.line(330, 300, 670, 700, 80)
        p.line(330, 700, 670, 300, 80)
    elif name == "deskew":
        p.polygon([(250, 150), (800, 260), (800, 320), (250, 210)])
        p.polygon([(200, 400), (750, 510), (750, 570), (200, 460)])
        _arrow(p, 250, 750, 800, 750, 60, 150)
    elif name == "eraser":
        p.polygon([(150, 420), (470, 100), (850, 480), (530, 800)])
        p.rect(120, 860, 880, 900)
    elif name == "pencil":
        p.polygon([(220, 640), (640, 220), (780, 360), (360, 780)])
        p.polygon([(220, 640), (360, 780), (120, 880)])
    elif name == "crop":
        p.rect(250, 80, 330, 750)
        p.rect(250, 670, 920, 750)
        p.rect(670, 250, 750, 920)
        p.rect(80, 250, 750, 330)
    elif name == "insert_note":
        _note(p, 330, 250, True)
        p.rect(560, 640, 920, 720)
        p.rect(700, 500, 780, 860)
    elif name == "properties":
        p.ellipse(500, 500, 400, 400, 70)
        p.rect(450, 220, 550, 560)
        p.ellipse(500, 700, 65, 65)
    elif name == "transpose":
        _note(p, 330, 350, True)
        _arrow(p, 720, 450, 720, 900, 60, 160)
        _arrow(p, 720, 500, 720, 60, 60, 160)
    elif name == "delete_track":
        for i in range(3):
            p.rect(100, 200 + i * 130, 900, 260 + i * 130)
        p.rect(300, 700, 700, 790)
    elif name == "plug":
        p.rect(250, 150, 750, 550)
        p.rect(330, 550, 410, 850)
        p.rect(590, 550, 670, 850)
        p.rect(460, 40, 540, 150)
    elif name == "keyboard":
        _box(p, 100, 200, 900, 800)
        for i in range(1, 7):
            x = 100 + i * 800 / 7
            p.rect(x - 15, 200, x + 15, 800)
        for i in (1, 2, 4, 5, 6):
            x = 100 + i * 800 / 7
            p.rect(x - 45, 450, x + 45, 800)
    elif name in ("eye", "eye_crossed"):
        _eye(p)
        if name == "eye_crossed":
            p.line(170, 150, 830, 850, 70)
    elif name == "spacing":
        _note(p, 200, 260, True, 0.8)
        _note(p, 800, 260, True, 0.8)
        _arrow(p, 500, 120, 330, 120, 45, 110)
        _arrow(p, 500, 120, 670, 120, 45, 110)
    elif name == "structure":
        p.rect(120, 760, 880, 860)
        p.rect(260, 520, 880, 620)
        p.rect(260, 280, 880, 380)
        p.rect(120, 380, 170, 860)
        p.rect(120, 520, 260, 560)
        p.rect(120, 280, 260, 320)
        p.rect(120, 280, 170, 380)
    elif name == "systems":
        _staff(p, 220, 920, 560, 70)
        _staff(p, 220, 920, 120, 70)
        p.rect(160, 120, 200, 860)
    elif name == "image":
        _box(p, 80, 150, 920, 850)
        p.polygon([(160, 230), (420, 560), (560, 400), (840, 230)])
        p.ellipse(700, 660, 80, 80)
    else:
        return False
    return True
