"""The start windows' pictures: the Task Window's title bar and logo, the
Welcome dialog's banner in English and German, and the makers' logo of the
About box. Drawn like the icons: music symbols from the engraving font and
words from the sans-serif face as outlines, so no font is needed to show
them."""

from outlines import SPACE, Picture, polygons, svg_path
from pictures import coverage, parse_colour, png_bytes

BLUE = "#0b74c3"
DEEP = "#08528a"
WHITE = "#ffffff"
PALE = "#cfe4f5"


def fit(picture, width, height, margin):
    """A transform that fits the picture into the box, centred, y down."""
    x0, y0, x1, y1 = picture.bounds()
    scale = min((width - 2 * margin) / max(x1 - x0, 1), (height - 2 * margin) / max(y1 - y0, 1))
    tx = (width - (x1 - x0) * scale) / 2 - x0 * scale
    ty = (height + (y1 - y0) * scale) / 2 + y0 * scale
    return (scale, 0, 0, -scale, tx, ty)


def placed(picture, x, y, height):
    """A transform that puts the picture's box at (x, y), `height` high."""
    x0, y0, x1, y1 = picture.bounds()
    scale = height / max(y1 - y0, 1)
    return (scale, 0, 0, -scale, x - x0 * scale, y + y1 * scale)


def svg(width, height, layers):
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">']
    out += layers
    out.append("</svg>\n")
    return "".join(out)


def gradient(name, top, bottom):
    return (f'<defs><linearGradient id="{name}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            '</linearGradient></defs>')


def clef_and_notes(fonts):
    """A staff with a treble clef and a rising figure of notes."""
    p = Picture(fonts)
    p.staff(0, 5200)
    p.glyph("clefs.G", 150, -SPACE)
    for i, step in enumerate((-2, 0, 1, 3, 2, 4)):
        x = 1500 + i * 600
        y = step * SPACE / 2
        p.glyph("noteheads.s2", x, y)
        p.rect(x + 262, y + 20, x + 288, y + 850)
    return p


def title_bar(fonts):
    """The band across the Task Window's top: a staff fading to the right."""
    width, height = 658, 110
    music = clef_and_notes(fonts)
    return svg(width, height, [
        gradient("band", BLUE, DEEP),
        f'<rect width="{width}" height="{height}" fill="url(#band)"/>',
        f'<path d="{svg_path(music, placed(music, 360, 20, 70))}" fill="{WHITE}" fill-opacity="0.18"/>',
    ])


def task_logo(fonts):
    """The program's mark and name, in white, for the Task Window's title."""
    p = Picture(fonts)
    p.glyph("clefs.G", 0, -SPACE, 1.2)
    word = Picture(fonts)
    word.text("Melvane", 0, 0, 500)
    width, height = 658, 80
    return svg(width, height, [
        f'<path d="{svg_path(p, placed(p, 24, 10, 60))}" fill="{WHITE}"/>',
        f'<path d="{svg_path(word, placed(word, 64, 26, 30))}" fill="{WHITE}"/>',
    ])


def banner(fonts, greeting):
    """The Welcome dialog's banner with its greeting."""
    width, height = 560, 150
    music = clef_and_notes(fonts)
    words = Picture(fonts)
    words.text(greeting, 0, 0, 500)
    return svg(width, height, [
        gradient("sky", BLUE, DEEP),
        f'<rect width="{width}" height="{height}" rx="8" fill="url(#sky)"/>',
        f'<path d="{svg_path(music, placed(music, 24, 18, 70))}" fill="{PALE}"/>',
        f'<path d="{svg_path(words, fit(words, width, 60, 20))}" transform="translate(0 88)" fill="{WHITE}"/>',
    ])


def makers_logo(fonts):
    """The makers' mark: a clef beside the name, blue on transparent."""
    width, height = 220, 64
    p = Picture(fonts)
    p.glyph("clefs.G", 0, -SPACE)
    p.text("Halvorn", 900, -200, 700)
    ink = parse_colour(BLUE)
    cover = coverage(polygons(p, fit(p, width, height, 6)), width, height, samples=3)
    rows = []
    for line in cover:
        raw = bytearray([0])
        for a in line:
            raw += bytes((*ink, int(min(1.0, a) * 255 + 0.5)))
        rows.append(bytes(raw))
    return png_bytes(width, height, b"".join(rows))


def start_pictures(fonts):
    """Every picture by its resource path."""
    return {
        "icons/task_window/TaskWindowTitleBar.svg": title_bar(fonts),
        "icons/task_window/TaskWindowLogo.svg": task_logo(fonts),
        "logo/WelcomeBanner_eng.svg": banner(fonts, "Welcome to Melvane"),
        "logo/WelcomeBanner_ger.svg": banner(fonts, "Willkommen bei Melvane"),
        "logo/HALVORN.png": makers_logo(fonts),
    }
