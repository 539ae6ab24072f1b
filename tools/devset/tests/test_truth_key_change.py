"""A key change inside a score: LilyPond names its signature after the measure,
as it does a time change, and the truth gives it a key token there."""
import os
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.model import Measure, Score  # noqa: E402
from devsetlib.truth import TruthBuilder  # noqa: E402


class TruthKeyChangeTest(unittest.TestCase):
    def test_a_named_key_change_gives_a_key_token_on_each_staff(self):
        measures = [Measure(1, Fraction(4, 4)), Measure(2, Fraction(4, 4), key=-3), Measure(3, Fraction(4, 4))]
        score = Score(1, "full", "grand", 2, "", "4/4", 2, {1: "G2", 2: "F4"}, measures)
        builder = TruthBuilder(score)
        boxes = {"m2ks1": [(100, 10, 120, 50)], "m2ks2": [(100, 80, 120, 120)]}
        tokens = []
        for m in measures:
            builder._measure(m, lambda t, ids, drawn=(): tokens.extend(
                t for i in ids if i in boxes), boxes)
        keys = [(t["measure"], t["staff"], t["value"]) for t in tokens if t["kind"] == "key"]
        self.assertEqual(keys, [(2, 1, "-3"), (2, 2, "-3")])


if __name__ == "__main__":
    unittest.main()
