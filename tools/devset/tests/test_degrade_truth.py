"""A turned scan's truth: every box of a note, its head's and its stem's,
flag's and dots' alike, turns with the page."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The scans are images: degrade needs the development set's image packages
# (tools/devset/install.sh), which the program's own test run may lack.
try:
    from devsetlib.degrade import move_truth
except ImportError:
    move_truth = None


@unittest.skipIf(move_truth is None, "the development set's image packages are not installed")
class TurnedTruthTest(unittest.TestCase):
    def test_a_notes_part_boxes_turn_with_its_head(self):
        note = {"kind": "note", "boxes": [[600, 400, 610, 408]], "stem": [[609, 360, 610, 404]],
                "flag": [[610, 360, 618, 380]], "dots": [[614, 398, 617, 401], [620, 398, 623, 401]]}
        rest = {"kind": "rest", "boxes": [[700, 400, 708, 420]]}
        truth = {"width": 1000, "height": 800, "staves": [], "tokens": [note, rest]}
        turned = move_truth(truth, 1.0)
        moved, kept = turned["tokens"][0], turned["tokens"][1]
        # Turned about the page's middle, a point 100 px right of it moves
        # about 1.7 px up; every part of the note moves with its head.
        head_shift = moved["boxes"][0][1] - note["boxes"][0][1]
        self.assertLess(head_shift, -1)
        for key in ("stem", "flag", "dots"):
            self.assertEqual(len(moved[key]), len(note[key]))
            for before, after in zip(note[key], moved[key]):
                self.assertAlmostEqual(after[1] - before[1], head_shift, delta=1.0, msg=key)
        # A token without parts gets none, and the given truth is left as it was.
        self.assertNotIn("stem", kept)
        self.assertEqual(note["stem"], [[609, 360, 610, 404]])


if __name__ == "__main__":
    unittest.main()
