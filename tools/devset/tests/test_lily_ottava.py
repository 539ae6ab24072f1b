"""Notes under an ottava line are drawn where the score writes them: LilyPond
takes the pitches under \\ottava as sounding and draws them an octave lower,
so the writer enters them an octave up; notes outside the line, and notes
drawn on the other staff, keep their written octave."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.lily_writer import LilyWriter, pitch, tweak  # noqa: E402
from devsetlib.model import ScoreGenerator, ottava_shift  # noqa: E402


class LilyOttavaTest(unittest.TestCase):
    def test_notes_under_an_ottava_are_entered_an_octave_up(self):
        # The subset's s00005: a full score with three ottava lines.
        score = ScoreGenerator(100005, "full").generate()
        shift = ottava_shift(score)
        writer = LilyWriter(score)
        notes = [e for m in score.measures for events in m.voices.values() for e in events if e.kind == "note"]
        under = [e for e in notes if shift.get(e.id)]
        self.assertTrue(under)
        for e in notes:
            up = shift.get(e.id, 0)
            with self.subTest(event=e.id, up=up):
                entered = re.escape(tweak(e.id) + pitch(e.pitches[0], up)) + r"(?![',])"
                self.assertRegex(writer._event(e), entered)


if __name__ == "__main__":
    unittest.main()
