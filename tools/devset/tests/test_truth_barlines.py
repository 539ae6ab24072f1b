"""Barline tokens of the truth from the barlines a page draws per measure."""
import os
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.model import Measure, Score  # noqa: E402
from devsetlib.truth import TruthBuilder  # noqa: E402

STAFF = {"lines": [[0, 100, y, 1] for y in (10, 20, 30, 40, 50)]}


def _box(x):
    return [x - 2, 10, x + 2, 50]


class TruthBarlineTest(unittest.TestCase):
    def tokens(self, measures, drawn):
        """measures: (repeat_start, repeat_end) per measure; drawn: the x of the
        barlines each measure draws."""
        score = Score(1, "full", "single", 1, "", "3/4", 0, {1: "G2"},
                      [Measure(i, Fraction(3, 4), repeat_start=s, repeat_end=e)
                       for i, (s, e) in enumerate(measures, start=1)])
        builder = TruthBuilder(score)
        out = []
        previous = None
        for i, xs in enumerate(drawn, start=1):
            mg = {"id": "m%d" % i, "system": 0, "staves": [STAFF],
                  "barlines": [_box(x) for x in xs]}
            builder._barlines(score.measures[i - 1], mg, lambda t, ids, boxes=None: out.append(t),
                              {(mg["system"], 1): 1}, previous)
            previous = mg
        return [(t["measure"], t["value"], t["x"]) for t in out]

    def test_a_repeat_start_stands_on_the_sign_it_shares_with_the_repeat_end_before_it(self):
        # The one sign at 300 is drawn by measure 1; measure 2 draws only its
        # closing barline.
        self.assertEqual(self.tokens([(False, True), (True, False), (False, False)], [[300], [600], [900]]),
                         [(1, "rptend", 300), (2, "rptstart", 300), (2, "single", 600), (3, "end", 900)])

    def test_a_repeat_start_drawn_as_the_measures_left_barline_keeps_it(self):
        self.assertEqual(self.tokens([(False, False), (True, False)], [[], [300, 600]]),
                         [(2, "rptstart", 300), (2, "end", 600)])


class TruthStartSignatureTest(unittest.TestCase):
    def test_signatures_after_the_closing_barline_announce_the_next_line(self):
        # The key and meter after the barline at 900 are the next line's,
        # drawn at this line's end: only the meter before the notes counts.
        score = Score(1, "full", "single", 1, "", "3/4", 0, {1: "G2"}, [Measure(1, Fraction(3, 4))])
        staff = dict(STAFF, starts=[("meterSig", "ts"), ("keySig", "ks2"), ("meterSig", "ts2")])
        mg = {"id": "m1", "system": 0, "staves": [staff], "barlines": [_box(900)]}
        boxes = {"ts": [[100, 10, 120, 50]], "ks2": [[903, 10, 915, 50]], "ts2": [[920, 10, 940, 50]]}
        out = []
        TruthBuilder(score)._starts(1, mg, lambda t, ids: out.append((t["kind"], t["value"], ids)), boxes)
        self.assertEqual(out, [("time", "3/4", ["ts"])])


if __name__ == "__main__":
    unittest.main()
