"""The ink of a line of SVG text in the font the rasteriser picks for it, so
that text boxes (tuplet numbers above all) hold what the page shows."""
import functools
import subprocess


@functools.lru_cache(maxsize=None)
def _font(family, style, weight):
    """The font file fontconfig matches for the text, as the rasteriser does."""
    # Imported here, so that the page readers load (and their tests run)
    # without the font package where no text is measured.
    from fontTools.ttLib import TTFont
    pattern = family or "serif"
    if style and style != "normal":
        pattern += ":style=" + style
    if weight and weight != "normal":
        pattern += ":weight=" + weight
    try:
        path = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True,
                              check=True).stdout.strip()
        return TTFont(path) if path else None
    except (OSError, subprocess.CalledProcessError):
        return None


@functools.lru_cache(maxsize=None)
def _glyph(family, style, weight, char):
    """(advance, ink box or None) of one character in ems."""
    from fontTools.pens.boundsPen import BoundsPen
    font = _font(family, style, weight)
    name = font.getBestCmap().get(ord(char)) if font else None
    if name is None:
        return None
    em = float(font["head"].unitsPerEm)
    glyphs = font.getGlyphSet()
    pen = BoundsPen(glyphs)
    glyphs[name].draw(pen)
    box = tuple(v / em for v in pen.bounds) if pen.bounds else None
    return font["hmtx"][name][0] / em, box


def text_ink(words, size, family="serif", style="normal", weight="normal"):
    """(left, top, right, bottom, advance) of the text's ink relative to its
    origin on the baseline, y down, in the units of size; None when the font
    or a character is not known."""
    x = 0.0
    ink = None
    for char in words:
        glyph = _glyph(family, style, weight, char)
        if glyph is None:
            return None
        advance, box = glyph
        if box:
            part = (x + box[0], -box[3], x + box[2], -box[1])
            ink = part if ink is None else (min(ink[0], part[0]), min(ink[1], part[1]),
                                            max(ink[2], part[2]), max(ink[3], part[3]))
        x += advance
    if ink is None:
        return None
    return tuple(v * size for v in ink) + (x * size,)
