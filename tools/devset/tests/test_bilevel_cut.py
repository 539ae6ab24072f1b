"""Where a generated page's 1-bit copy is cut: a thin stave line that
straddles two pixel rows stays on the page at low resolutions."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Cutting needs the development set's image package (tools/devset/install.sh),
# which the program's own test run may lack.
try:
    from PIL import Image
    from devsetlib.raster import bilevel_cut, to_bilevel
except ImportError:
    Image = None


@unittest.skipIf(Image is None, "PIL is not installed (tools/devset/install.sh installs it)")
class BilevelCutTest(unittest.TestCase):
    def test_a_line_straddling_two_rows_stays_below_200_dpi(self):
        # A 0.77 px line centred on a row boundary: 38 % of a pixel of ink
        # in each of rows 2 and 3, white paper around it.
        grey = Image.new("L", (4, 6), 255)
        for y in (2, 3):
            for x in range(4):
                grey.putpixel((x, y), round(255 * (1 - 0.385)))
        for level, dpi, kept in (("full", 150, True), ("staves", 150, True), ("wide", 150, True),
                                 ("wide", 300, True), ("full", 300, False)):
            with self.subTest(level=level, dpi=dpi):
                page = to_bilevel(grey, bilevel_cut(level, dpi))
                rows = [all(page.getpixel((x, y)) == 0 for x in range(4)) for y in range(6)]
                self.assertEqual(rows, [False, False, kept, kept, False, False])


if __name__ == "__main__":
    unittest.main()
