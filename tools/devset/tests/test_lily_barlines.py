"""The LilyPond reader finds each measure's closing barline under whichever
staff kept its name: a grace note in one staff makes the barline before the
other staff's own moment, and LilyPond then leaves that staff's barline
unnamed."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.lily_pages import read_lily_page  # noqa: E402


def _staff(top):
    lines = "".join('<line x1="10" y1="%d" x2="90" y2="%d" stroke-width="0.1" />' % (top + 2 * k, top + 2 * k)
                    for k in range(5))
    return '<g class="staff"><g>%s</g></g>' % lines


def _bar(x, top, eid):
    named = ' id="%s"' % eid if eid else ""
    return '<g%s class="barLine"><rect x="%g" y="%d" width="0.2" height="8" /></g>' % (named, x, top)


def _page(names):
    """One system of two staves and two measures; names gives, per measure,
    the ids of its closing barline on staff 1 and staff 2 (None: unnamed)."""
    parts = [_staff(20), _staff(40)]
    for index, (x, pair) in enumerate(zip((50, 89.8), names), start=1):
        parts.append('<g id="n%d"><ellipse cx="%d" cy="24" rx="1" ry="1" /></g>' % (index, x - 20))
        for top, eid in zip((20, 40), pair):
            parts.append(_bar(x, top, eid))
    return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">%s</svg>' % "".join(parts)


class LilyBarlineTest(unittest.TestCase):
    def read(self, names):
        geo = read_lily_page(_page(names), (1000, 1000), 2, {1: ["n1"], 2: ["n2"]})
        return [[round((b[0] + b[2]) / 2) for b in mg["barlines"]] for mg in geo.measures]

    def test_a_barline_named_on_any_staff_is_the_measures(self):
        for names in ((("b1s1", "b1s2"), ("b2s1", "b2s2")),
                      (("b1s1", None), (None, "b2s2")),
                      ((None, "b1s2"), ("b2s1", None))):
            with self.subTest(names=names):
                self.assertEqual(self.read(names), [[501], [899]])

    def test_a_repeat_start_takes_the_barline_before_it_which_closes_only_a_repeat_end(self):
        names = (("b1s1", "b1s2"), ("b2s1", "b2s2"))
        for ends, first in (((), []), ((1,), [501])):
            with self.subTest(repeat_ends=ends):
                geo = read_lily_page(_page(names), (1000, 1000), 2, {1: ["n1"], 2: ["n2"]}, [2], ends)
                self.assertEqual([[round((b[0] + b[2]) / 2) for b in mg["barlines"]] for mg in geo.measures],
                                 [first, [501, 899]])

    def test_a_barline_named_on_no_staff_is_left_out(self):
        self.assertEqual(self.read(((None, None), ("b2s1", "b2s2"))), [[], [899]])

    def test_a_system_running_past_the_papers_edge_is_refused(self):
        # The staves end at x 90 of the view box 100 wide: on a page of 1000
        # pixels at 900, on one of 850 past its edge.
        page = _page((("b1s1", "b1s2"), ("b2s1", "b2s2")))
        read_lily_page(page, (1000, 1000), 2, {1: ["n1"], 2: ["n2"]})
        narrow = page.replace('viewBox="0 0 100 100"', 'viewBox="0 0 85 100"')
        with self.assertRaisesRegex(ValueError, "past the paper's right edge"):
            read_lily_page(narrow, (850, 1000), 2, {1: ["n1"], 2: ["n2"]})


if __name__ == "__main__":
    unittest.main()
