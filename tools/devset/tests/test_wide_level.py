"""The wide level's scores and how the wide set is scored: the split's
staff-size band, nested tuplets as both writers enter them, pages without
text, the first system's signatures and the rows of scanned pages. No
engraver is run."""
import json
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib import evaluate, scorer  # noqa: E402
from devsetlib.lily_writer import LilyWriter  # noqa: E402
from devsetlib.mei_writer import MeiWriter  # noqa: E402
from devsetlib.model import ScoreGenerator  # noqa: E402
from devsetlib.page_style import space_bands  # noqa: E402

MEI = "{http://www.music-encoding.org/ns/mei}"
SCORES = [ScoreGenerator(seed, "wide", part).generate(8) for seed in range(40) for part in ("train", "eval")]


class WideScoresTest(unittest.TestCase):
    def test_training_scores_keep_out_of_the_held_out_band(self):
        (low, high), = space_bands("eval")
        cut = (space_bands("train")[0][1], space_bands("train")[1][0])
        spaces = {part: [ScoreGenerator(seed, "wide", part).generate(1).space_mm for seed in range(300)]
                  for part in ("train", "eval")}
        self.assertTrue(all(low <= s <= high and not cut[0] < s < cut[1] for s in spaces["train"]))
        self.assertTrue(any(cut[0] < s < cut[1] for s in spaces["eval"]))
        self.assertTrue(all(low <= s <= high for s in spaces["eval"]))

    def test_nested_tuplets_are_nested_in_both_writers(self):
        score = next(s for s in SCORES if any(t.parent for m in s.measures for t in m.tuplets))
        inner = next(t for m in score.measures for t in m.tuplets if t.parent)
        root = ET.fromstring(MeiWriter(score).write())
        parent = {c: p for p in root.iter() for c in p}
        element = next(e for e in root.iter(MEI + "tuplet") if e.get("{http://www.w3.org/XML/1998/namespace}id") == inner.id)
        self.assertEqual(parent[element].get("{http://www.w3.org/XML/1998/namespace}id"), inner.parent)
        self.assertEqual(len(element.find(MEI + "beam")), 3)
        lily = LilyWriter(score).write()
        # Each staff's music keeps its braces balanced; the inner tuplet opens inside the outer.
        self.assertEqual(lily.count("{"), lily.count("}"))
        self.assertLess(lily.index('"%s"' % inner.parent), lily.index('"%s"' % inner.id))

    def test_a_page_without_text_writes_none(self):
        score = next(s for s in SCORES if not s.text)
        mei = MeiWriter(score).write()
        for tag in ("<dir", "<tempo", "<harm", "<syl", "<label", "<composer"):
            self.assertNotIn(tag, mei)
        self.assertIn("<title></title>", mei)
        self.assertIn('mnum.visible="false"', mei)
        self.assertIn("\\omit BarNumber", LilyWriter(score).write())


def sign(kind, value, staff=1, measure=5, onset="0"):
    return {"kind": kind, "value": value, "staff": staff, "measure": measure, "onset": onset}


class FirstSignaturesTest(unittest.TestCase):
    TRUTH = [sign("clef", "G2"), sign("key", "-2"), sign("time", "3/4"), sign("clef", "F4", staff=2),
             sign("key", "-2", staff=2), sign("time", "3/4", staff=2), sign("clef", "C3", measure=6)]

    def test_cases(self):
        right = [dict(t) for t in self.TRUTH[:6]]
        cases = [
            ("all read", right, True),
            ("a later measure's clef does not count", right + [sign("clef", "G2", measure=6)], True),
            ("wrong key", [sign("key", "-1") if t["kind"] == "key" and t["staff"] == 1 else t for t in right], False),
            ("time missing on one staff", right[:5], False),
            ("an extra clef", right + [sign("clef", "C4", staff=2)], False),
            ("a clef inside the measure is no signature", right + [sign("clef", "C4", onset="1/4")], True),
        ]
        for name, read, expected in cases:
            with self.subTest(name):
                self.assertEqual(scorer.first_signatures_right(self.TRUTH, read), expected)

    def test_key_zero_is_no_key_and_a_page_without_signatures_counts_neither_way(self):
        truth = [sign("clef", "G2")]
        self.assertTrue(scorer.first_signatures_right(truth, [sign("clef", "G2"), sign("key", "0")]))
        self.assertIsNone(scorer.first_signatures_right([sign("key", "0")], []))


class ScannedRowsTest(unittest.TestCase):
    def test_an_uneven_grey_page_is_read_and_counts_as_scanned(self):
        with tempfile.TemporaryDirectory() as folder:
            truth = {"dpi": 200, "staves": [], "tokens": [], "degradation": {"grey": True}}
            with open(os.path.join(folder, "w00001-verovio-leland-p1-200.json"), "w") as f:
                json.dump(truth, f)
            open(os.path.join(folder, "w00001-verovio-leland-p1-200-grey.tif"), "wb").close()
            # Beside a 1-bit page, a grey one is not read again.
            for name in ("w00002-verovio-leland-p1-200.json", "w00002-verovio-leland-p1-200-bw.tif",
                         "w00002-verovio-leland-p1-200-grey.tif"):
                with open(os.path.join(folder, name), "w") as f:
                    f.write(json.dumps(dict(truth, degradation={"thin": True, "breaks": 3.0})) if name.endswith("json") else "")
            with open(os.path.join(folder, "manifest.json"), "w") as f:
                json.dump({"pages": [{"files": ["w00001-verovio-leland-p1-200.json"], "split": "eval", "level": "wide"},
                                     {"files": ["w00002-verovio-leland-p1-200.json"], "split": "train", "level": "wide"}]}, f)
            pages = evaluate.folder_pages(folder)
        self.assertEqual([p.name for p in pages], ["w00001-verovio-leland-p1-200-grey.tif",
                                                   "w00002-verovio-leland-p1-200-bw.tif"])
        self.assertEqual(evaluate._wide_row_names((None, False, []), pages[0]),
                         ["held-out 200 dpi uneven", "held-out 200 dpi scanned"])
        self.assertEqual(evaluate._wide_row_names((None, False, []), pages[1]),
                         ["tuned 200 dpi broken", "tuned 200 dpi scanned"])


if __name__ == "__main__":
    unittest.main()
