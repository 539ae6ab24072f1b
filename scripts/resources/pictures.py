"""Writes the pictures: SVG and PNG icons in their state styles, and
monochrome Windows cursor files."""

import re
import struct
import zlib

from outlines import polygons, svg_path
import pictograms
import symbols

ICON = 32

# state: (background, border, ink); None means none drawn.
STATES = {
    "color": ("#e8f0fb", "#6f9bd3", "#1d4f91"),
    "white": ("#34404f", "#34404f", "#ffffff"),
    "grey": (None, "#cfcfcf", "#a3a3a3"),
    "up": ("#f3f3f3", "#9a9a9a", "#2d2d2d"),
    "down": ("#c3d3e6", "#4f79a6", "#0f2a4b"),
    "over": ("#dcecff", "#3c8de0", "#1b64b8"),
    "on": ("#3c8de0", "#2a6fb8", "#ffffff"),
    "off": ("#f3f3f3", "#9a9a9a", "#2d2d2d"),
    "hidden": (None, "#cfcfcf", "#6a6a6a"),
    "plain": (None, None, "#2d2d2d"),
}
DARK = {
    "up": ("#3a3a3a", "#5c5c5c", "#e6e6e6"),
    "down": ("#1d2b3b", "#4f79a6", "#9cc7f5"),
    "over": ("#2c3f55", "#3c8de0", "#ffffff"),
    "grey": ("#2e2e2e", "#444444", "#6e6e6e"),
    "on": ("#3c8de0", "#2a6fb8", "#ffffff"),
    "off": ("#3a3a3a", "#5c5c5c", "#e6e6e6"),
    "plain": (None, None, "#e6e6e6"),
}

# Toolbar, console and window buttons: a pictogram key, or a short label where
# the label is the symbol (a chord name, a voice number, a file type).
BUTTONS = {
    "play": "shape:play", "playDM": "shape:play", "rewind": "shape:rewind", "rewindDM": "shape:rewind",
    "stop": "shape:stop", "stopDM": "shape:stop", "faderKnob": "shape:knob", "faderKnobDM": "shape:knob",
    "faderKnob_ChannelSlot": "shape:knob", "faderKnob_ChannelSlotDM": "shape:knob",
    "roundKnob": "shape:round", "roundKnobDM": "shape:round", "faderBar": "shape:fader",
    "faderBarDM": "shape:fader", "faderBarMeasure": "shape:meter", "faderBarMeasureDM": "shape:meter",
    "option": "shape:option", "arrow": "shape:down", "arrowDM": "shape:down",
    "btnDefaultTempo": "label:120", "btnRestoreDefaults": "shape:undo", "btnSettings": "shape:gear",
    "btnSettingsDM": "shape:gear", "btnLock": "shape:lock", "btnLockDM": "shape:lock",
    "minimize_window": "shape:minimize", "maximize_window": "shape:maximize",
    "close_window": "shape:close", "restore_window": "shape:restore", "Task_CloseWindow": "shape:close",
    "macclose": "shape:close", "MiniConsole": "shape:fader", "openSelector": "shape:down",
    "LastSelected": "shape:last", "expandArrow": "shape:down", "kara_ball": "shape:record", "kara_ball2": "shape:record",
    "empty_small": "shape:empty", "empty_large": "shape:empty",
    "guch_dot": "shape:dot", "guch_x": "label:x", "guch_arc": "shape:arc", "guch_fret": "symbol:fret:",
    "guch_copy": "shape:copy", "guch_paste": "shape:paste",
    "Copy": "shape:copy", "Cut": "shape:scissors", "Paste": "shape:paste", "Undo": "shape:undo",
    "Redo": "shape:redo", "Next Page": "shape:next", "Back Page": "shape:back", "Zoom": "symbol:zoom:",
    "Print": "shape:printer", "Print Preview": "symbol:zoom:P", "pp_printer": "shape:printer",
    "pp_zoom": "symbol:zoom:", "pp_hand": "symbol:hand:", "pp_pagesetup": "shape:page",
    "New": "shape:page", "Open": "shape:folder", "Save": "shape:save", "Scan": "shape:scanner",
    "Recognize": "shape:recognize", "Burn to CD": "shape:disc", "Send to Finale": "shape:send",
    "Export to MP3": "shape:speaker", "Send to Notation App": "shape:send", "XML_Save": "shape:markup",
    "Console": "shape:fader", "Tempo": "symbol:metronome:", "Velocity": "shape:velocity",
    "RecordDrumTrack": "shape:record_drum", "RecordNewLNF": "shape:record_score", "RecordNewTrack": "shape:record_track",
    "ShuttleToggle": "shape:play", "Nav_Karaoke": "shape:ball", "Nav_MIDI": "shape:midi",
    "Nav_Open": "shape:folder", "Nav_Recognize": "shape:recognize", "Nav_Record": "shape:record",
    "Nav_Scan": "shape:scanner", "Nav_Score": "symbol:note:8", "Nav_Tile": "shape:tile",
    "MIDIView": "shape:midi", "Adjust Gray": "shape:contrast", "Delete Page": "shape:delete_page",
    "Deskew": "shape:deskew", "Line Width": "shape:lines", "Erase": "shape:eraser",
    "Free Draw": "shape:pencil", "Invert Color": "shape:invert", "Line Draw": "shape:line",
    "Select Region": "shape:select", "Rotate Left": "shape:back", "Rotate Right": "shape:next",
    "Crop Region": "shape:crop", "Chord Symbols": "label:C7", "Lyric Edit": "label:la",
    "Text Edit": "label:Abc", "Delete": "shape:close", "Reposition": "shape:move",
    "Insert": "shape:insert_note", "Properties": "shape:properties", "Selector": "symbol:pointer:",
    "Transpose": "shape:transpose", "DeleteTrack": "shape:delete_track", "Drum Pattern": "shape:drum",
    "Playback Console": "shape:fader", "Karaoke": "shape:ball", "Event_List": "shape:lines",
    "View MIDI": "shape:midi", "Piano_Roll": "shape:roll", "VST Sounds": "shape:plug",
    "Instrument Change": "shape:keyboard", "ClosePrintPreview": "shape:close",
    "Reset Workspace": "shape:undo", "Tile Windows": "shape:tile", "Hidden Objects": "shape:eye",
    "Hidden Objects_hidden": "shape:eye_crossed", "Auto Beam": "symbol:beamed:", "Auto Space": "shape:spacing",
    "Voice 1 Overide": "label:V1", "Voice 2 Overide": "label:V2", "Voice 3 Overide": "label:V3",
    "Voice 4 Overide": "label:V4", "Show Voices": "symbol:voices:", "All Voices Black": "symbol:voices:black",
    "NarrowButton": "shape:down", "NarrowButtonLeft": "shape:back", "NarrowButtonRight": "shape:next",
    "Page Setup": "shape:page", "Unify Key Time": "symbol:unify:", "Score Structure": "shape:structure",
    "System Manager": "shape:systems", "Task_BrowseFiles": "shape:folder", "Task_ImageEdit": "shape:image",
    "Task_ImportMidiFile": "shape:midi", "Task_MidiScore": "symbol:note:8", "Task_New": "shape:page",
    "Task_OpenRecent": "shape:folder", "Task_Recog": "shape:recognize", "Task_Scan": "shape:scanner",
    "Task_Help": "label:?", "NewPage": "shape:page", "Horizontal": "shape:horizontal",
    "Vertical": "shape:vertical", "FacingDouble": "shape:facing", "Long": "shape:long",
    "PBComBtU": "shape:up", "PBComBtM": "shape:empty", "PBComBtD": "shape:down", "MOUSE": "label:M",
    "BRIGHTNS": "shape:sun", "DARKNESS": "shape:moon", "StepRec": "shape:record", "TIFF": "label:TIF",
    "LNF": "label:LNF", "PBScVTr": "shape:meter", "PBScVTh": "shape:knob",
}


def shape(p, name):
    """Pictograms drawn with plain strokes (picture units, 1000 a side)."""
    def box(x0, y0, x1, y1, w=60):
        p.rect(x0, y0, x1, y0 + w)
        p.rect(x0, y1 - w, x1, y1)
        p.rect(x0, y0, x0 + w, y1)
        p.rect(x1 - w, y0, x1, y1)

    if name == "play":
        p.polygon([(250, 150), (250, 850), (800, 500)])
    elif name == "stop":
        p.rect(250, 250, 750, 750)
    elif name == "rewind":
        p.polygon([(500, 200), (500, 800), (100, 500)])
        p.polygon([(900, 200), (900, 800), (500, 500)])
    elif name == "record":
        p.ellipse(500, 500, 300, 300)
    elif name in ("knob", "round"):
        p.ellipse(500, 500, 320, 320, 0 if name == "knob" else 90)
        p.rect(470, 500, 530, 820)
    elif name == "fader":
        for x in (250, 500, 750):
            p.rect(x - 20, 100, x + 20, 900)
        for x, y in ((250, 300), (500, 650), (750, 450)):
            p.rect(x - 90, y - 50, x + 90, y + 50)
    elif name == "meter":
        for i in range(8):
            p.rect(300, 100 + i * 105, 700, 160 + i * 105)
    elif name in ("option", "box"):
        box(150, 150, 850, 850)
        if name == "option":
            p.polygon([(280, 500), (420, 360), (760, 700), (700, 760), (420, 480), (340, 560)])
    elif name in ("down", "up"):
        tip, base = (300, 700) if name == "down" else (700, 300)
        p.polygon([(200, base), (800, base), (500, tip)])
    elif name in ("next", "back"):
        tip, base = (750, 300) if name == "next" else (250, 700)
        p.polygon([(base, 200), (base, 800), (tip, 500)])
    elif name == "gear":
        p.ellipse(500, 500, 300, 300, 120)
        for dx, dy in ((0, 1), (1, 0), (0, -1), (-1, 0)):
            p.rect(500 + dx * 330 - 70, 500 + dy * 330 - 70, 500 + dx * 330 + 70, 500 + dy * 330 + 70)
    elif name == "lock":
        p.rect(220, 100, 780, 520)
        p.ellipse(500, 600, 220, 260, 80)
    elif name == "minimize":
        p.rect(200, 200, 800, 300)
    elif name == "maximize":
        box(200, 200, 800, 800)
        p.rect(200, 700, 800, 800)
    elif name == "restore":
        box(150, 150, 650, 650)
        box(350, 350, 850, 850)
    elif name == "close":
        p.line(220, 220, 780, 780, 110)
        p.line(220, 780, 780, 220, 110)
    elif name == "last":
        p.polygon([(200, 200), (200, 800), (650, 500)])
        p.rect(680, 200, 800, 800)
    elif name == "ball":
        p.ellipse(500, 500, 300, 300)
    elif name == "empty":
        box(150, 150, 850, 850, 30)
    elif name == "dot":
        p.ellipse(500, 500, 200, 200)
    elif name == "arc":
        pts = [(200 + 600 * i / 10, 400 + 300 * (1 - (2 * i / 10 - 1) ** 2)) for i in range(11)]
        pts += [(200 + 600 * i / 10, 330 + 300 * (1 - (2 * i / 10 - 1) ** 2)) for i in range(10, -1, -1)]
        p.polygon(pts)
    elif name in ("copy", "paste"):
        box(150, 300, 600, 900, 50)
        box(400, 100, 850, 700, 50) if name == "copy" else p.rect(300, 820, 450, 950)
    elif name in ("undo", "redo"):
        import math
        outer, inner = 320, 200
        arc = [(500 + outer * math.cos(math.radians(a)), 420 + outer * math.sin(math.radians(a))) for a in range(0, 181, 15)]
        arc += [(500 + inner * math.cos(math.radians(a)), 420 + inner * math.sin(math.radians(a))) for a in range(180, -1, -15)]
        if name == "undo":
            arc = [(1000 - x, y) for x, y in arc]
        p.polygon(arc)
        tip = 240 if name == "undo" else 760
        p.polygon([(tip - 200, 420), (tip + 200, 420), (tip, 150)])
    elif name == "page":
        box(220, 100, 780, 900, 50)
        for i in range(3):
            p.rect(320, 300 + i * 150, 680, 340 + i * 150)
    elif name == "folder":
        p.rect(100, 200, 900, 700)
        p.rect(100, 700, 450, 800)
    elif name == "save":
        box(150, 150, 850, 850, 60)
        p.rect(300, 550, 700, 850)
    elif name == "tile":
        for x, y in ((150, 150), (550, 150), (150, 550), (550, 550)):
            p.rect(x, y, x + 300, y + 300)
    elif name == "lines":
        for i in range(4):
            p.rect(150, 200 + i * 180, 850, 200 + i * 180 + 30 + i * 20)
    elif name == "line":
        p.line(150, 150, 850, 850, 70)
    elif name == "invert":
        box(150, 150, 850, 850, 50)
        p.polygon([(150, 150), (850, 150), (850, 850)])
    elif name == "select":
        for i in range(5):
            p.rect(150 + i * 150, 150, 230 + i * 150, 200)
            p.rect(150 + i * 150, 800, 230 + i * 150, 850)
            p.rect(150, 150 + i * 150, 200, 230 + i * 150)
            p.rect(800, 150 + i * 150, 850, 230 + i * 150)
    elif name == "move":
        p.rect(460, 150, 540, 850)
        p.rect(150, 460, 850, 540)
        p.polygon([(380, 780), (620, 780), (500, 930)])
        p.polygon([(380, 220), (620, 220), (500, 70)])
    elif name == "roll":
        for i, (x, w) in enumerate(((150, 250), (420, 200), (300, 350), (600, 250))):
            p.rect(x, 180 + i * 180, x + w, 260 + i * 180)
    elif name in ("horizontal", "vertical", "facing", "long"):
        pages = {"horizontal": [(100, 250), (520, 250)], "vertical": [(300, 50), (300, 520)],
                 "facing": [(120, 200), (500, 200)], "long": [(300, 50)]}[name]
        for x, y in pages:
            h = 900 if name == "long" else 430 if name == "vertical" else 550
            w = 380 if name != "vertical" and name != "long" else 400
            box(x, y, x + w, y + h, 40)
    elif name == "sun":
        p.ellipse(500, 500, 200, 200)
        for dx, dy in ((1, 0), (0, 1), (-1, 0), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)):
            p.line(500 + dx * 280, 500 + dy * 280, 500 + dx * 420, 500 + dy * 420, 60)
    elif name == "moon":
        p.ellipse(500, 500, 330, 330)
    elif not pictograms.draw(p, name):
        raise ValueError("unknown pictogram " + name)


def button_key(stem):
    if stem in BUTTONS:
        return BUTTONS[stem]
    return "label:" + "".join(w[0] for w in re.split(r"[ _]", stem) if w)[:3]


def picture_for(fonts, key, staffless=False):
    """A Picture for a button key or a symbol key."""
    if key.startswith("shape:"):
        p = symbols.Picture(fonts)
        p.rect(0, 0, 1000, 1000)   # a frame that sets the size; removed below
        shape(p, key[6:])
        p.parts.pop(0)
        p.fixed_box = (0, 0, 1000, 1000)
        return p
    if key.startswith("symbol:"):
        key = key[7:]
    return symbols.build(fonts, key, staffless)


def fit_transform(picture, size, margin, offset=(0, 0)):
    box = getattr(picture, "fixed_box", None) or picture.bounds()
    width, height = box[2] - box[0], box[3] - box[1]
    scale = min((size - 2 * margin) / max(width, 1), (size - 2 * margin) / max(height, 1))
    tx = (size - width * scale) / 2 - box[0] * scale + offset[0]
    ty = (size + height * scale) / 2 + box[1] * scale + offset[1]
    return (scale, 0, 0, -scale, tx, ty)


def icon_style(state, dark):
    table = DARK if dark and state in DARK else STATES
    return table.get(state, STATES["plain"])


def icon_svg(picture, state, dark, large):
    background, border, ink = icon_style(state, dark)
    margin = 2.5 if large else 6
    offset = (0.75, 0.75) if state == "down" else (0, 0)
    path = svg_path(picture, fit_transform(picture, ICON, margin, offset))
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{ICON}" height="{ICON}" viewBox="0 0 {ICON} {ICON}">']
    if background or border:
        fill = background or "none"
        stroke = f' stroke="{border}" stroke-width="1"' if border else ""
        out.append(f'<rect x="0.5" y="0.5" width="{ICON - 1}" height="{ICON - 1}" rx="5" fill="{fill}"{stroke}/>')
    out.append(f'<path d="{path}" fill="{ink}"/>')
    out.append("</svg>\n")
    return "".join(out)


def track_svg(state, dark, centre_mark):
    """A slider's track: a groove across the whole picture, stretched to the
    slider's size (a square icon would be distorted there); the tempo track
    marks its centre, where the spring-loaded handle rests."""
    ink = icon_style(state, dark)[2]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="200" height="20" viewBox="0 0 200 20"'
           ' preserveAspectRatio="none">',
           f'<rect x="1" y="8" width="198" height="4" rx="2" fill="{ink}"/>']
    if centre_mark:
        out.append(f'<rect x="99" y="3" width="2" height="14" fill="{ink}"/>')
    out.append("</svg>\n")
    return "".join(out)


# --- raster ------------------------------------------------------------

def coverage(contours, width, height, samples=4):
    """Nonzero-rule coverage (0..1) of each pixel, by sub-sampling."""
    cover = [[0.0] * width for _ in range(height)]
    edges = []
    for c in contours:
        for i in range(len(c)):
            (x0, y0), (x1, y1) = c[i], c[(i + 1) % len(c)]
            if y0 != y1:
                edges.append((x0, y0, x1, y1))
    step = 1.0 / samples
    weight = 1.0 / (samples * samples)
    for row in range(height * samples):
        y = (row + 0.5) * step
        crossings = []
        for x0, y0, x1, y1 in edges:
            if (y0 <= y < y1) or (y1 <= y < y0):
                crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
        if not crossings:
            continue
        crossings.sort()
        winding = 0
        line = cover[row // samples]
        for (xa, d), (xb, _d) in zip(crossings, crossings[1:] + [(crossings[-1][0], 0)]):
            winding += d
            if winding == 0:
                continue
            first = max(0, int((xa / step) - 0.5) + 1) if xa > 0 else 0
            s = first
            while True:
                sx = (s + 0.5) * step
                if sx >= xb or s >= width * samples:
                    break
                if sx >= xa:
                    line[s // samples] += weight
                s += 1
    return cover


def parse_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def rounded_box(size, radius):
    pts = []
    import math
    for cx, cy, a0 in ((size - radius, radius, -90), (size - radius, size - radius, 0),
                       (radius, size - radius, 90), (radius, radius, 180)):
        for i in range(7):
            a = math.radians(a0 + i * 15)
            pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return pts


def icon_png(picture, state, dark, large, size=ICON):
    background, border, ink = icon_style(state, dark)
    pixels = [[(0, 0, 0, 0.0)] * size for _ in range(size)]

    def paint(cover, colour):
        rgb = parse_colour(colour)
        for y in range(size):
            for x in range(size):
                a = min(1.0, cover[y][x])
                if a <= 0:
                    continue
                r, g, b, da = pixels[y][x]
                out = a + da * (1 - a)
                mix = [(c * a + dc * da * (1 - a)) / out for c, dc in zip(rgb, (r, g, b))]
                pixels[y][x] = (mix[0], mix[1], mix[2], out)

    if border:
        paint(coverage([rounded_box(size, 5.5)], size, size), border)
    if background:
        paint(coverage([[(x * (size - 2) / size + 1, y * (size - 2) / size + 1) for x, y in rounded_box(size, 5.5)]],
                       size, size), background)
    elif border:
        paint(coverage([[(x * (size - 2) / size + 1, y * (size - 2) / size + 1) for x, y in rounded_box(size, 5.5)]],
                       size, size), "#ffffff")
    margin = 2.5 if large else 6
    offset = (0.75, 0.75) if state == "down" else (0, 0)
    paint(coverage(polygons(picture, fit_transform(picture, size, margin, offset)), size, size), ink)
    rows = []
    for row in pixels:
        raw = bytearray([0])
        for r, g, b, a in row:
            raw += bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5)))
        rows.append(bytes(raw))
    return png_bytes(size, size, b"".join(rows))


def png_bytes(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- cursors -----------------------------------------------------------

CURSOR = 32


def cursor_file(picture, mark):
    """A 32 x 32 monochrome cursor: the picture in black with a white rim,
    a small + (insert) or x (delete) mark in the lower right corner, and the
    picture's anchor as the hot spot."""
    box_size = 24
    transform = fit_transform(picture, box_size, 1)
    ink = coverage(polygons(picture, transform), CURSOR, CURSOR)
    black = [[ink[y][x] >= 0.45 for x in range(CURSOR)] for y in range(CURSOR)]
    if mark:
        for i in range(25, 32):
            for j in range(2):
                if mark == "ins":
                    black[28 + j - 1][i] = black[i][28 + j - 1] = True
                else:
                    black[i][i - 25 + 25] = True
                    black[i][56 - i] = True
    white = [[False] * CURSOR for _ in range(CURSOR)]
    for y in range(CURSOR):
        for x in range(CURSOR):
            if black[y][x]:
                continue
            white[y][x] = any(0 <= y + dy < CURSOR and 0 <= x + dx < CURSOR and black[y + dy][x + dx]
                              for dy in (-1, 0, 1) for dx in (-1, 0, 1))
    anchor = picture.anchor
    if anchor is None:
        b = picture.bounds()
        anchor = ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)
    a, _b, _c, d, e, f = transform
    hot_x = min(CURSOR - 1, max(0, int(anchor[0] * a + e)))
    hot_y = min(CURSOR - 1, max(0, int(anchor[1] * d + f)))
    xor_rows, and_rows = [], []
    for y in range(CURSOR - 1, -1, -1):          # bottom row first
        xor_bits = and_bits = 0
        for x in range(CURSOR):
            bit = 1 << (31 - x)
            if white[y][x]:
                xor_bits |= bit
            elif not black[y][x]:
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    image = (struct.pack("<IiiHHIIiiII", 40, CURSOR, CURSOR * 2, 1, 1, 0, 0, 0, 0, 2, 0)
             + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + b"".join(xor_rows) + b"".join(and_rows))
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBhhII", CURSOR, CURSOR, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    return header + entry + image
