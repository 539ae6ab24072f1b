"""A tie, slur or hairpin is one token at its start note with the boxes of all
its segments; one begun on an earlier page and drawn on this one is seen to
begin at the page's first measure."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.model import ScoreGenerator  # noqa: E402
from devsetlib.truth import TruthBuilder, without_hidden_ties  # noqa: E402


class TruthSpannerTest(unittest.TestCase):
    def setUp(self):
        # A wide score of the tuning split whose first measures hold slurs,
        # hairpins, an ottava line and a pedal mark.
        self.score = ScoreGenerator(7100007, "wide", "train").generate()
        self.builder = TruthBuilder(self.score)

    def _begun_before(self, first, boxes):
        tokens = []
        self.builder.boxes, self.builder.curves = boxes, {}
        self.builder._begun_before(first, lambda token, ids, drawn=(): tokens.append(token), boxes)
        return tokens

    def test_spanners_drawn_on_from_an_earlier_page_begin_at_its_first_measure(self):
        spanners = {sp.kind: sp for m in self.score.measures[:3] for sp in m.spanners}
        drawn = {spanners[kind].id: [(0, 0, 10, 10)] for kind in ("slur", "hairpin", "ottava", "pedal")}
        tokens = self._begun_before(4, drawn)
        self.assertEqual(sorted((t["kind"], t["measure"], t["onset"], t["value"]) for t in tokens),
                         [("hairpin", 4, "0", spanners["hairpin"].value), ("slur", 4, "0", "")])

    def test_spanners_not_drawn_on_the_page_give_nothing(self):
        self.assertEqual(self._begun_before(4, {}), [])


class HiddenTieTest(unittest.TestCase):
    def test_a_tie_under_a_clef_change_is_left_out_and_one_beside_it_kept(self):
        # A tie of a bass clef change (boxes as engraved at 300 dpi), the
        # same tie half beside the clef, and one of two segments where only
        # the first lies under it.
        clef = {"kind": "clef", "boxes": [[1290.0, 359.0, 1343.0, 423.0]]}
        cases = [([[1285.0, 359.0, 1348.0, 373.0]], False),
                 ([[1320.0, 359.0, 1383.0, 373.0]], True),
                 ([[1285.0, 359.0, 1348.0, 373.0], [80.0, 359.0, 120.0, 373.0]], True)]
        for boxes, kept in cases:
            tie = {"kind": "tie", "boxes": boxes}
            self.assertEqual(without_hidden_ties([clef, tie]) == [clef, tie], kept, boxes)


if __name__ == "__main__":
    unittest.main()
