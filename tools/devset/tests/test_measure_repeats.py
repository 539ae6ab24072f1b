"""Measure-repeat signs: only "simile" scores hold them, both writers draw
them under the measure's id, and the other levels' scores are the ones they
were before the signs came (the development pages stay the same)."""
import hashlib
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.lily_writer import LilyWriter  # noqa: E402
from devsetlib.mei_writer import MeiWriter  # noqa: E402
from devsetlib.model import ScoreGenerator, measure_event_ids  # noqa: E402

SEEDS = range(4600000, 4600006)
# Both writers' output for the seeds above at the basic and full levels, as
# the generator wrote it before it knew measure repeats (with the notes under
# an ottava entered as LilyPond draws them).
EARLIER_DIGEST = "fe7d237e1bea5f834549bed4fb89b6e957438ad9903b839fde0502161be3df1a"


class MeasureRepeatTest(unittest.TestCase):
    def test_other_levels_are_unchanged(self):
        digest = hashlib.sha256()
        for level in ("basic", "full"):
            for seed in SEEDS:
                score = ScoreGenerator(seed, level).generate()
                self.assertFalse(any(m.simile for m in score.measures))
                digest.update(MeiWriter(score).write().encode())
                digest.update(LilyWriter(score).write().encode())
        self.assertEqual(digest.hexdigest(), EARLIER_DIGEST)

    def test_simile_measures_repeat_a_measure_of_notes_and_are_drawn_by_id(self):
        found = 0
        for seed in SEEDS:
            score = ScoreGenerator(seed, "simile").generate()
            mei = MeiWriter(score).write()
            lily = LilyWriter(score).write()
            ids = measure_event_ids(score)
            for k, m in enumerate(score.measures):
                if not m.simile:
                    continue
                found += 1
                previous = score.measures[k - 1]
                self.assertTrue(k > 0 and previous.voices and not previous.simile, m.index)
                self.assertEqual(m.voices, {})
                for n in range(1, score.staves + 1):
                    rid = m.rest_id + ("" if n == 1 else "s%d" % n)
                    self.assertIn(rid, ids[m.index])
                    self.assertIn('<mRpt xml:id="%s" num.visible="false"/>' % rid, mei)
                    self.assertRegex(lily, re.escape('PercentRepeat.output-attributes = #\'((id . "%s"))' % rid)
                                     + r" #\(make-music 'PercentEvent 'length \(ly:make-moment %d/%d\)\)"
                                     % (m.length.numerator, m.length.denominator))
        self.assertGreater(found, 0)


if __name__ == "__main__":
    unittest.main()
