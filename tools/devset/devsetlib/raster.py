"""Rasterises engraved SVG pages and writes them as TIFF through libtiff
(Pillow's TIFF writer uses libtiff for compressed pages)."""
import io
import re
import subprocess

from PIL import Image

PAPER_MM = {"a4": (210.0, 297.0), "letter": (215.9, 279.4)}


def page_pixels(dpi, paper="a4"):
    mm = PAPER_MM[paper]
    return (round(mm[0] / 25.4 * dpi), round(mm[1] / 25.4 * dpi))


def rasterise(svg_text, dpi, paper="a4"):
    """An 8-bit grey page of the paper at dpi, white."""
    width, height = page_pixels(dpi, paper)
    # The outer element sets the raster size; the engraver's view box is fitted into it.
    head_end = svg_text.index(">", svg_text.index("<svg"))
    head = re.sub(r'\swidth="[^"]*"', ' width="%dpx"' % width, svg_text[:head_end], count=1)
    head = re.sub(r'\sheight="[^"]*"', ' height="%dpx"' % height, head, count=1)
    svg_text = head + svg_text[head_end:]
    png = subprocess.run(["rsvg-convert", "-b", "white", "-f", "png"], input=svg_text.encode(),
                         capture_output=True, check=True).stdout
    image = Image.open(io.BytesIO(png)).convert("L")
    if image.size != (width, height):
        raise RuntimeError("rasteriser gave %s, expected %s" % (image.size, (width, height)))
    return image


# The grey level below which a 1-bit page is inked where a fifth of a pixel
# is: a scanner's clean setting keeps thin lines so at low resolutions.
FIFTH_CUT = 205


def bilevel_cut(level, dpi):
    """The cut of a page's 1-bit copy. The wide level's pages are cut where
    a fifth of a pixel is inked; so are every level's below 200 dpi, where
    a stave line under a pixel wide that straddles two rows puts less than
    half a pixel of ink into each and a mid-grey cut loses it. The other
    levels keep the mid-grey cut at 200 dpi and up, so that the pages the
    nets are trained on stay as they were."""
    return FIFTH_CUT if level == "wide" or dpi < 200 else 128


def to_bilevel(grey, threshold=128):
    return grey.point(lambda v: 255 if v >= threshold else 0).convert("1", dither=Image.Dither.NONE)


def save_tiff(image, path, dpi):
    if image.mode == "1":
        image.save(path, format="TIFF", compression="group4", dpi=(dpi, dpi))
    else:
        image.save(path, format="TIFF", compression="tiff_lzw", dpi=(dpi, dpi))
