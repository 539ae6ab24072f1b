"""Notes under an ottava line: the truth gives their sounding pitch and the
octaves it stands above the staff position their heads are drawn at."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.model import ScoreGenerator, ottava_shift  # noqa: E402
from devsetlib.truth import TruthBuilder  # noqa: E402


class TruthOttavaTest(unittest.TestCase):
    def test_notes_under_an_ottava_carry_its_shift_and_the_others_none(self):
        # The subset's s00005: a full score with three ottava lines.
        score = ScoreGenerator(100005, "full").generate()
        shift = ottava_shift(score)
        builder = TruthBuilder(score)
        shifted = 0
        for m in score.measures:
            for n, events in m.voices.items():
                for e in events:
                    if e.kind == "rest":
                        continue
                    tokens = []
                    builder._event(m, n, e, lambda t, ids, drawn=(): tokens.append(t), {})
                    notes = [t for t in tokens if t["kind"] == "note"]
                    up = shift.get(e.id, 0)
                    shifted += bool(up)
                    for t, p in zip(notes, e.pitches):
                        with self.subTest(event=e.id):
                            self.assertEqual(t.get("ottava", 0), up)
                            # Below the sounding pitch by the shift: the written one.
                            self.assertEqual(t["pitch"][:-1] + str(int(t["pitch"][-1]) - up), p.name(0))
        self.assertGreater(shifted, 0)


if __name__ == "__main__":
    unittest.main()
