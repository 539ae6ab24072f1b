"""A clef change at the start of a line's first measure: the line starts with
the clef before it, which the engraver draws first, and the change follows."""
import os
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.model import Measure, Score  # noqa: E402
from devsetlib.truth import TruthBuilder  # noqa: E402


class TruthClefChangeTest(unittest.TestCase):
    def starts(self, boxes):
        measures = [Measure(1, Fraction(4, 4)), Measure(2, Fraction(4, 4), clefs={1: "F4"})]
        score = Score(1, "full", "single", 1, "", "4/4", 0, {1: "G2"}, measures)
        builder = TruthBuilder(score)
        tokens = []
        mg = {"barlines": [], "staves": [{"starts": [("clef", "start0")]}]}
        builder._starts(2, mg, lambda t, ids, drawn=(): tokens.extend(
            t for i in ids if i in boxes), boxes)
        return [(t["measure"], t["value"]) for t in tokens if t["kind"] == "clef"]

    def test_the_line_starts_with_the_clef_before_a_change_drawn_after_it(self):
        boxes = {"start0": [(10, 10, 30, 50)], "m2cl1": [(120, 10, 140, 50)]}
        self.assertEqual(self.starts(boxes), [(2, "G2")])

    def test_a_change_not_drawn_apart_is_the_lines_own_clef(self):
        self.assertEqual(self.starts({"start0": [(10, 10, 30, 50)]}), [(2, "F4")])


if __name__ == "__main__":
    unittest.main()
