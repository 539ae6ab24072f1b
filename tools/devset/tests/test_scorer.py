"""The scorer against a page of truth: itself, and copies with known errors."""
import copy
import io
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib import scorer  # noqa: E402

# A grand-staff page of the committed subset: notes, chords, spanners and text.
PAGE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "subset",
                    "s00002-verovio-gootville-p1-300.json")


def load():
    with open(PAGE) as f:
        return json.load(f)


def run(truth, recognized):
    rep = scorer.score({truth["page"]: truth}, {recognized["page"]: recognized})
    return rep


class ScorerTest(unittest.TestCase):
    def test_truth_against_itself_is_perfect(self):
        truth = load()
        rep = run(truth, copy.deepcopy(truth))
        self.assertIn("F1 1.000", rep.lines[0])
        self.assertIn("SER 0.0000", rep.lines[1])
        self.assertEqual(rep.errors, [])
        for cat in scorer.CATEGORIES:
            self.assertEqual(rep.values.get("recall_" + cat, 1.0), 1.0)

    def test_known_errors_are_reported_exactly(self):
        truth = load()
        rec = copy.deepcopy(truth)
        notes = [i for i, t in enumerate(rec["tokens"]) if t["kind"] == "note" and not t.get("grace")]
        deleted = rec["tokens"][notes[3]]
        changed = rec["tokens"][notes[10]]
        old_pitch = changed["pitch"]
        changed["pitch"] = "C#9"
        bar = next(i for i, t in enumerate(rec["tokens"]) if t["kind"] == "barline")
        removed_bar = rec["tokens"][bar]
        for i in sorted([notes[3], bar], reverse=True):
            del rec["tokens"][i]
        rep = run(truth, rec)
        n = sum(1 for t in truth["tokens"] if t["kind"] == "note")
        self.assertEqual(len(rep.errors), 3, rep.errors)
        self.assertTrue(any(e.startswith("missing note:") and "measure %d onset %s %s" % (
            deleted["measure"], deleted["onset"], deleted["pitch"]) in e for e in rep.errors), rep.errors)
        self.assertIn("wrong pitch:", "\n".join(rep.errors))
        self.assertTrue(any(e.startswith("wrong pitch:") and e.endswith("%s %s read as C#9" % (
            old_pitch, changed["duration"])) for e in rep.errors), rep.errors)
        self.assertTrue(any(e.startswith("missing symbol:") and "barline" in e
                            and "m%d s%d" % (removed_bar["measure"], removed_bar["staff"]) in e
                            for e in rep.errors), rep.errors)
        self.assertAlmostEqual(rep.values["recall"], (n - 2) / n)
        self.assertAlmostEqual(rep.values["precision"], (n - 2) / (n - 1))
        self.assertLess(rep.values["recall_barline"], 1.0)
        self.assertIn("(differs)", "\n".join(rep.lines))

    def test_stave_checks_find_moved_lines_and_missing_staves(self):
        truth = load()
        rec = copy.deepcopy(truth)
        rec["staves"][1]["lines"][2] += 5
        del rec["staves"][-1]
        rep = run(truth, rec)
        self.assertTrue(any(e.startswith("stave lines off: page 1 stave 2") for e in rep.errors), rep.errors)
        self.assertTrue(any(e.startswith("stave count:") for e in rep.errors), rep.errors)

    def test_recognized_tokens_without_pages_score_zero(self):
        truth = load()
        rep = scorer.score({1: truth}, {})
        self.assertEqual(rep.values["recall"], 0.0)
        self.assertEqual(rep.values["ser"], 1.0)

    def test_edit_script_counts_each_kind(self):
        ops = scorer.edit_script(list("abcd"), list("axd"))
        self.assertEqual(sorted(op for op, _, _ in ops if op != "keep"), ["delete", "substitute"])

    def test_printed_report(self):
        out = io.StringIO()
        scorer.main_files(PAGE, PAGE, out)
        self.assertIn("notes: precision 1.000 recall 1.000 F1 1.000", out.getvalue())
        self.assertNotIn("errors:", out.getvalue())


if __name__ == "__main__":
    unittest.main()
