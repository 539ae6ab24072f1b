"""The "staves" level's scores and the thin scans: crowded keys and stems,
line breaks that leave one measure on the last system, final barlines apart
in grand staves, and stave lines thresholded to 1.2 to 1.6 px."""
from collections import Counter
import os
import random
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The thin scans are images: their tests need the development set's image
# packages (tools/devset/install.sh), which the program's own test run lacks.
try:
    import numpy as np
    from PIL import Image
    from devsetlib.degrade import THIN_LINES, _line_thickness, _thinnest_lines, degrade_page, thin_page
except ImportError:
    np = None
from devsetlib.lily_writer import LilyWriter  # noqa: E402
from devsetlib.mei_writer import MeiWriter  # noqa: E402
from devsetlib.model import CROWDED_KEYS, ScoreGenerator  # noqa: E402

SEEDS = range(200000, 200012)


class StavesLevelTest(unittest.TestCase):
    def test_scores_crowd_keys_and_stems_and_break_before_one_last_measure(self):
        layouts = set()
        for seed in SEEDS:
            score = ScoreGenerator(seed, "staves").generate()
            layouts.add(score.layout)
            per = score.system_measures
            self.assertIn(per, (3, 4))
            self.assertEqual(len(score.measures) % per, 1, seed)
            keys = [score.key] + [m.key for m in score.measures if m.key is not None]
            self.assertTrue(all(k in CROWDED_KEYS for k in keys), keys)
            values = Counter(e.base for m in score.measures for events in m.voices.values()
                             for e in events if e.kind != "grace")
            self.assertEqual(values.most_common(1)[0][0], 16, seed)
            self.assertEqual(values[1], 0, seed)

            mei, lily = MeiWriter(score).write(), LilyWriter(score).write()
            # A break after every per-th measure but the last.
            breaks = len(score.measures) // per
            self.assertEqual(mei.count("<sb/>"), breaks)
            self.assertEqual(lily.count("\\break"), breaks)
            last = re.search(r'<measure xml:id="m%d"' % len(score.measures), mei).start()
            self.assertNotIn("<sb/>", mei[last:])
            self.assertIn("line-break-permission = ##f", lily)
            self.assertIn("ragged-last = ##t", lily)
            # In grand staves only, the final barline is drawn through each stave apart.
            grand = score.layout == "grand"
            self.assertEqual('bar.thru="false"><staffDef n="1"/>' in mei[:last], grand, seed)
            self.assertEqual("SpanBar.stencil = ##f" in lily, grand, seed)
        self.assertEqual(layouts, {"single", "grand", "duo"})

    def test_other_levels_set_no_breaks(self):
        for level in ("basic", "full", "simile"):
            score = ScoreGenerator(SEEDS[0], level).generate()
            self.assertEqual(score.system_measures, 0)
            self.assertNotIn("<sb/>", MeiWriter(score).write())
            lily = LilyWriter(score).write()
            self.assertNotIn("\\break", lily)
            self.assertNotIn("ragged-last", lily)


def _grey_lines(truth):
    """Anti-aliased grey lines at fractional rows, as the rasteriser draws
    them, of the truth's thickness."""
    rows = np.arange(200, dtype=np.float32)[:, None] + np.zeros((1, 600), dtype=np.float32)
    cover = np.zeros_like(rows)
    half = truth["staves"][0]["thickness"] / 2
    for y in truth["staves"][0]["lines"]:
        cover += np.clip(np.minimum(rows + 1, y + half) - np.maximum(rows, y - half), 0, 1)
    return Image.fromarray((255 * (1 - np.clip(cover, 0, 1))).astype(np.uint8), "L")


def _stave_truth(top, spacing=21.25, thickness=1.54):
    return {"staves": [{"lines": [top + k * spacing for k in range(5)], "left": 20.0, "right": 580.0,
                        "thickness": thickness, "spacing": spacing}]}


@unittest.skipIf(np is None, "numpy and PIL are not installed (tools/devset/install.sh installs them)")
class ThinScanTest(unittest.TestCase):
    def test_line_thickness_counts_breaks_as_nothing_and_leaves_symbols_out(self):
        truth = _stave_truth(40.5)
        cases = [
            # (rows of each line inked, columns cleared, box inked over the lines) -> thickness
            ("two whole rows", 2, None, None, 2.0),
            ("one row", 1, None, None, 1.0),
            ("two rows, a quarter broken", 2, (100, 240), None, 1.5),
            ("two rows under a note head", 2, None, (300, 30, 330, 140), 2.0),
        ]
        for what, rows, gap, box, expected in cases:
            ink = np.zeros((200, 600), dtype=bool)
            for y in truth["staves"][0]["lines"]:
                top = int(y) - (rows - 1) // 2 if rows == 1 else int(y) - 1
                ink[top:top + rows, :] = True
            if gap:
                ink[:, gap[0]:gap[1]] = False
            if box:
                ink[box[1]:box[3], box[0]:box[2]] = True
            # The columns between the stave's ends, less those under the box.
            self.assertAlmostEqual(_line_thickness(ink, truth), expected, places=2, msg=what)

    def test_thin_page_thresholds_lines_into_the_range(self):
        truth = _stave_truth(40.3)
        grey = _grey_lines(truth)
        for seed in range(4):
            _, bw, params = thin_page(grey, random.Random(seed), 300, truth)
            ink = ~np.asarray(bw, dtype=bool)
            self.assertTrue(THIN_LINES[0] <= params["line_thickness"] <= THIN_LINES[1], params)
            self.assertAlmostEqual(_line_thickness(ink, truth), params["line_thickness"], places=3)
            self.assertTrue(params["thin"])


    def test_a_skewed_scan_keeps_its_lines_across_the_page(self):
        # Thin lines whose cut drifts across the page: wherever it drifts,
        # the lines of every quarter of the page stay (the page turned
        # back before they are measured).
        truth = _stave_truth(60.3, thickness=1.18)
        grey = _grey_lines(truth)
        kept = []
        for seed in range(12):
            _, bw, params = degrade_page(grey, random.Random(seed), 300, truth)
            back = bw.convert("L").rotate(-params["skew"], resample=Image.NEAREST, fillcolor=255)
            kept.append(_thinnest_lines(np.asarray(back) < 128, truth))
        self.assertGreater(min(kept), 0.8, kept)

    def test_the_thinnest_lines_are_those_of_the_palest_quarter(self):
        truth = _stave_truth(40.5)
        ink = np.zeros((200, 600), dtype=bool)
        for y in truth["staves"][0]["lines"]:
            ink[int(y) - 1:int(y) + 1, 150:] = True
        self.assertEqual(_thinnest_lines(ink, truth), 0.0)
        ink[:, :150] = ink[:, 300:450]
        self.assertAlmostEqual(_thinnest_lines(ink, truth), 2.0)


if __name__ == "__main__":
    unittest.main()
