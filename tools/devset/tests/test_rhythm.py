"""The rhythm figures on small hand-made pages whose faults are known."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib import rhythm  # noqa: E402


def note(measure, onset, pitch, duration, staff=1):
    return {"kind": "note", "measure": measure, "staff": staff, "onset": onset, "pitch": pitch,
            "duration": duration}


def sign(kind, measure, value, onset="0", staff=1):
    return {"kind": kind, "measure": measure, "staff": staff, "onset": onset, "value": value}


# Measure 1 (3/4 on one staff): a triplet of eighths, then a half note;
# measure 2: three quarters.
TRUTH = [sign("time", 1, "3/4"), sign("tuplet", 1, "3"),
         note(1, "0", "C4", "1/12"), note(1, "1/12", "D4", "1/12"), note(1, "1/6", "E4", "1/12"),
         note(1, "1/4", "F4", "1/2"),
         note(2, "0", "G4", "1/4"), note(2, "1/4", "A4", "1/4"), note(2, "1/2", "B4", "1/4")]


def figures(read):
    return rhythm.figures({"p": {"tokens": TRUTH}}, {"p": {"tokens": read}})


class RhythmFiguresTest(unittest.TestCase):
    def test_the_truth_read_back_is_perfect(self):
        v = figures(TRUTH)
        for key in ("tuplet_recall", "tuplet_precision", "time_right", "f1_tuplet_measures", "f1_plain_measures"):
            self.assertEqual(v[key], 1.0, key)
        self.assertEqual(v["wrong_onset"], 0.0)
        self.assertEqual(v["time_wrong"], 0.0)

    def test_a_missed_triplet_moves_its_notes_and_not_the_other_measure(self):
        # The triplet read as plain eighths: the second and third notes keep
        # their pitch at a later onset, the first keeps its onset only.
        read = [sign("time", 1, "3/4"),
                note(1, "0", "C4", "1/8"), note(1, "1/8", "D4", "1/8"), note(1, "1/4", "E4", "1/8"),
                note(1, "3/8", "F4", "1/2")] + TRUTH[6:]
        v = figures(read)
        self.assertEqual(v["tuplet_recall"], 0.0)
        # Nothing read has no precision.
        self.assertNotIn("tuplet_precision", v)
        # Three of the seven notes have the right pitch at another onset:
        # D4, E4 and F4; C4 is wrong in its duration only.
        self.assertAlmostEqual(v["wrong_onset"], 3 / 7)
        self.assertEqual(v["f1_tuplet_measures"], 0.0)
        self.assertEqual(v["f1_plain_measures"], 1.0)

    def test_time_signatures_misread_or_missing_and_false_tuplets(self):
        read = [sign("time", 1, "4/4"), sign("tuplet", 1, "3"), sign("tuplet", 2, "3")] + TRUTH[2:]
        v = figures(read)
        self.assertEqual(v["time_right"], 0.0)
        self.assertEqual(v["time_wrong"], 1.0)
        self.assertEqual(v["tuplet_precision"], 0.5)
        self.assertEqual(v["tuplet_recall"], 1.0)
        v = figures(TRUTH[1:])
        self.assertEqual((v["time_right"], v["time_wrong"]), (0.0, 0.0))


if __name__ == "__main__":
    unittest.main()
