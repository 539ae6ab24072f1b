"""The engraver readers give a note's stem, flag and dots boxes under the
note's id, one box per dot, and say which way a tie or slur bends."""
import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.svg_geometry import Affine, group_arc_curve  # noqa: E402
from devsetlib.verovio_pages import read_verovio_page  # noqa: E402


def _bbox(eid, cls, x, y, w, h):
    return ('<g id="bbox-%s" class="%s bounding-box"><rect x="%d" y="%d" height="%d" width="%d" /></g>'
            % (eid, cls, x, y, h, w))


# One chord (its stem with a flag, one dots group of two dots) and two ties,
# one bending above its ends and one below; a page of 1000 x 1000 units.
VEROVIO_PAGE = """<svg xmlns="http://www.w3.org/2000/svg"><svg viewBox="0 0 1000 1000"><g class="page-margin">
<g id="c1" class="chord">
  <g id="x1" class="stem">%s<path d="M200 100 L200 300" />
    <g id="x2" class="flag">%s</g></g>
  <g id="c1-0" class="note">%s</g>
  <g id="x3" class="dots">%s<ellipse cx="240" cy="290" rx="5" ry="5" /><ellipse cx="240" cy="330" rx="5" ry="5" /></g>
</g>
<g id="t1" class="tie"><path d="M100,500 C150,450 250,450 300,500 C250,460 150,460 100,500" />%s</g>
<g id="t2" class="slur"><path d="M100,600 C150,650 250,650 300,600 C250,640 150,640 100,600" />%s</g>
</g></svg></svg>""" % (_bbox("x1", "stem", 198, 100, 4, 200), _bbox("x2", "flag", 200, 100, 30, 80),
                      _bbox("c1-0", "note", 170, 280, 30, 20), _bbox("x3", "dots", 235, 285, 10, 50),
                      _bbox("t1", "tie", 100, 450, 200, 50), _bbox("t2", "slur", 100, 600, 200, 50))


class VerovioPartsTest(unittest.TestCase):
    def test_parts_are_filed_under_the_owner_and_arcs_get_their_bend(self):
        geo = read_verovio_page(VEROVIO_PAGE, (1000, 1000))
        self.assertEqual(geo.boxes["c1st"], [(198, 100, 202, 300)])
        self.assertEqual(geo.boxes["c1fl"], [(200, 100, 230, 180)])
        self.assertEqual(geo.boxes["c1dt"], [(235, 285, 245, 295), (235, 325, 245, 335)])
        self.assertEqual(geo.curves, {"t1": ["above"], "t2": ["below"]})


# A slur cut by a line break, as Verovio draws it: the group with the id is
# the first segment, the second a "spanning" group naming the id; both carry
# the second segment's bounding box.
SPLIT_SLUR_PAGE = """<svg xmlns="http://www.w3.org/2000/svg"><svg viewBox="0 0 1000 1000"><g class="page-margin">
<g id="s1" class="slur"><path d="M800,200 C850,150 900,150 950,200 C900,160 850,160 800,200" />%s</g>
<g class="slur id-s1 spanning">%s<path d="M100,500 C150,450 250,450 300,520 C250,460 150,460 100,500" /></g>
</g></svg></svg>""" % (_bbox("s1", "slur", 100, 460, 200, 60), _bbox("s1", "slur", 100, 460, 200, 60))


class VerovioSplitSlurTest(unittest.TestCase):
    def test_each_segment_is_boxed_by_its_own_curve(self):
        geo = read_verovio_page(SPLIT_SLUR_PAGE, (1000, 1000))
        (a, b) = geo.boxes["s1"]
        # The curves' own extents, not the box written into both groups.
        self.assertEqual((a[0], a[2], a[3]), (800, 950, 200))
        self.assertAlmostEqual(a[1], 162.5)
        self.assertEqual((b[0], b[2], b[3]), (100, 300, 520))
        self.assertEqual(geo.curves["s1"], ["above", "above"])


class LilyArcTest(unittest.TestCase):
    # Two ties as LilyPond draws them (staff-space units, y down, inside a
    # translated group): the first bends above its ends, the second below.
    CASES = [
        ("M0.8521 -0.2250C1.1942 -0.6604 1.7893 -0.6604 2.1314 -0.2250L2.1314 -0.2250"
         "C1.7893 -0.5404 1.1942 -0.5404 0.8521 -0.2250z", "above"),
        ("M0.8521 0.2250C1.3425 0.8016 2.3759 0.8016 2.8664 0.2250L2.8664 0.2250"
         "C2.3759 0.6816 1.3425 0.6816 0.8521 0.2250z", "below"),
    ]

    def test_bend_of_nested_tie_paths(self):
        for d, expected in self.CASES:
            group = ET.fromstring('<g xmlns="http://www.w3.org/2000/svg" id="ti1"><g transform="translate(109, 54)">'
                                  '<path d="%s"/></g></g>' % d)
            self.assertEqual(group_arc_curve(group, Affine(a=7, d=7)), expected)

    def test_group_without_curves_has_no_bend(self):
        group = ET.fromstring('<g xmlns="http://www.w3.org/2000/svg"><path d="M0 0 L1 1"/></g>')
        self.assertIsNone(group_arc_curve(group, Affine()))


if __name__ == "__main__":
    unittest.main()
