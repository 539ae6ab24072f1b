"""The evaluation's table and gates on hand-made results: no tool is run."""
import copy
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib import evaluate  # noqa: E402


def page(lines):
    return {"staves": [{"lines": lines, "spacing": 10, "thickness": 1.5}], "tokens": []}


class EvaluateTest(unittest.TestCase):
    def setUp(self):
        truth = {"a": page([10, 20, 30, 40, 50]), "b": page([10, 20, 30, 40, 50]), "c": page([10, 20, 30, 40, 50])}
        read = copy.deepcopy(truth)
        # Page b read with a line far off, page c not read at all.
        read["b"]["staves"][0]["lines"][2] = 36
        del read["c"]
        self.rows = {"300 dpi clean full": {"truth": truth, "read": read, "seconds": [1.0, 2.0, 3.0],
                                            "pages": ["a", "b", "c"]}}
        self.table = {"300 dpi clean full": evaluate._figures(truth, read)}

    def test_a_figure_below_its_floor_fails_with_the_worst_pages(self):
        out = io.StringIO()
        gates = {"rows": {"300 dpi clean full": {"staves": 1.0, "stave_count": 0.5}, "150 dpi clean full": {}}}
        self.assertEqual(evaluate._check_gates(self.table, self.rows, gates, out), 1)
        text = out.getvalue()
        self.assertIn("gate failed: 300 dpi clean full staves 0.333 below its floor 1.000; worst pages: "
                      "b 0.000, c 0.000, a 1.000", text)
        self.assertNotIn("stave_count", text)
        self.assertIn("row 150 dpi clean full was not evaluated", text)

    def test_floors_met_hold_and_the_table_prints_every_row(self):
        out = io.StringIO()
        gates = {"rows": {"300 dpi clean full": {"staves": 0.3, "stave_count": 0.6}}}
        self.assertEqual(evaluate._check_gates(self.table, self.rows, gates, out), 0)
        evaluate._print_table(self.table, out)
        self.assertIn("gates: all 1 rows hold", out.getvalue())
        self.assertIn("300 dpi clean full", out.getvalue().splitlines()[-1])

    def test_articulations_have_a_recall_column(self):
        truth = page([10, 20, 30, 40, 50])
        truth["tokens"] = [{"kind": "articulation", "measure": 1, "staff": 1, "voice": 1, "onset": "0",
                            "value": value, "boxes": [[0, 0, 5, 5]]} for value in ("stacc", "ten")]
        read = copy.deepcopy(truth)
        read["tokens"] = read["tokens"][:1]
        # Read on a chord of its measure whose onset differs, it still counts.
        read["tokens"][0]["onset"] = "1/4"
        figures = evaluate._figures({"a": truth}, {"a": read})
        self.assertEqual(figures["kind_articulation"], 0.5)
        out = io.StringIO()
        evaluate._print_table({"300 dpi clean full": figures}, out)
        self.assertIn("K-art", out.getvalue().splitlines()[0])

    def test_dynamics_pedal_marks_and_trills_are_counted_per_value(self):
        truth = page([10, 20, 30, 40, 50])

        def mark(kind, value, onset):
            return {"kind": kind, "measure": 1, "staff": 1, "voice": 1, "onset": onset, "value": value,
                    "boxes": [[0, 0, 5, 5]]}
        truth["tokens"] = [mark("dynamics", "p", "0"), mark("dynamics", "mp", "1/4"), mark("pedal", "down", "0"),
                           mark("trill", "", "1/2")]
        read = copy.deepcopy(truth)
        # The mp read as mf, an extra p, the trill missed.
        read["tokens"] = [read["tokens"][0], mark("dynamics", "mf", "1/4"), mark("dynamics", "p", "1/2"),
                          read["tokens"][2]]
        figures = evaluate._figures({"a": truth}, {"a": read})
        self.assertEqual(figures["value_counts"], {"dynamics mf": (0, 0, 1), "dynamics mp": (1, 0, 0),
                                                   "dynamics p": (1, 1, 2), "pedal down": (1, 1, 1),
                                                   "trill": (1, 0, 0)})
        out = io.StringIO()
        evaluate._print_values({"300 dpi clean full": figures}, out, "value_counts", "read")
        head, row = out.getvalue().splitlines()
        self.assertEqual(head.split()[2:], ["mf", "mp", "p", "ped-down", "trill"])
        self.assertEqual(row.split()[4:], ["0/0/1", "0/1/0", "1/1/2", "1/1/1", "0/1/0"])

    def test_grace_notes_have_a_recall_column_that_ignores_their_onset(self):
        truth = page([10, 20, 30, 40, 50])
        grace = {"kind": "note", "measure": 1, "staff": 1, "voice": 1, "onset": "1/8", "duration": "0",
                 "grace": True, "boxes": [[0, 0, 5, 5]]}
        truth["tokens"] = [dict(grace, pitch=pitch) for pitch in ("C5", "D5")]
        read = copy.deepcopy(truth)
        # One read at another onset still counts; one read at a wrong pitch does not.
        read["tokens"][0]["onset"] = "0"
        read["tokens"][1]["pitch"] = "E5"
        figures = evaluate._figures({"a": truth}, {"a": read})
        self.assertEqual(figures["kind_grace"], 0.5)
        out = io.StringIO()
        evaluate._print_table({"300 dpi clean full": figures}, out)
        self.assertIn("K-gra", out.getvalue().splitlines()[0])

    def test_pages_of_two_staff_systems_also_count_in_a_row_of_their_own(self):
        def staves(*systems):
            return {"dpi": 300, "staves": [{"system": system} for system in systems]}
        cases = [(staves(1, 2, 3), ["300 dpi clean full"]),
                 (staves(1, 1, 2, 2), ["300 dpi clean full", "300 dpi clean 2-staff"]),
                 (staves(1), ["300 dpi clean full"])]
        for truth, names in cases:
            self.assertEqual(evaluate._row_names((None, False, ()), evaluate.Page("x.tif", truth, "full")), names)
        self.assertEqual(evaluate._row_names((150, True, ()), evaluate.Page("x.tif", staves(1, 1), "basic")),
                         ["150 dpi degraded basic", "150 dpi degraded 2-staff"])

    def test_thin_scans_and_degraded_pages_have_rows_of_their_own(self):
        def scanned(degradation):
            return evaluate.Page("x.tif", {"dpi": 300, "staves": [{"system": 1}], "degradation": degradation},
                                 "staves")
        cases = [({"thin": True, "threshold": 110}, "300 dpi thin staves"),
                 ({"skew": 0.4}, "300 dpi degraded staves")]
        for degradation, name in cases:
            self.assertEqual(evaluate._row_names((None, False, ()), scanned(degradation)), [name])
        # The row order keeps the states apart.
        self.assertLess(evaluate._row_order("600 dpi degraded full"), evaluate._row_order("300 dpi thin staves"))


    def test_a_run_never_splits_a_scores_pages(self):
        # Three pages a run: the two-page score goes whole into the next
        # run, the four-page one takes a run of its own.
        names = ["s1-x-p1-300-bw.tif", "s1-x-p2-300-bw.tif", "s2-x-p1-300-bw.tif", "s2-x-p2-300-bw.tif",
                 "s3-x-p1-300-bw.tif", "s3-x-p2-300-bw.tif", "s3-x-p3-300-bw.tif", "s3-x-p4-300-bw.tif",
                 "s4-x-p1-300-bw.tif"]
        pages = [evaluate.Page(name, {}, "full") for name in names]
        runs = evaluate._runs([(pages, ["clean"])], 3, 1)
        self.assertEqual([[p.name[:2] + p.name[-13:-11] for p in group] for _, group in runs],
                         [["s1p1", "s1p2"], ["s2p1", "s2p2"], ["s3p1", "s3p2", "s3p3", "s3p4"], ["s4p1"]])
        # Every variant gets the same groups; a page a run stays a score a run.
        self.assertEqual(len(evaluate._runs([(pages, ["clean", "degraded"])], 3, 1)), 8)
        self.assertEqual(len(evaluate._runs([(pages, ["clean"])], 1, 1)), 4)

    def test_a_scores_pages_at_each_resolution_are_a_document_of_their_own(self):
        # As a folder lists them: every resolution of page 1, then of page 2.
        names = ["s1-x-p%d-%d-bw.tif" % (page, dpi) for page in (1, 2) for dpi in (150, 300)]
        pages = [evaluate.Page(name, {}, "full") for name in names]
        runs = evaluate._runs([(pages, ["clean"])], 1, 1)
        self.assertEqual([[p.name for p in group] for _, group in runs],
                         [["s1-x-p1-150-bw.tif", "s1-x-p2-150-bw.tif"], ["s1-x-p1-300-bw.tif", "s1-x-p2-300-bw.tif"]])

    def test_a_folder_read_with_variants_takes_its_clean_300_dpi_pages_at_every_variant(self):
        import argparse
        import json
        import tempfile
        with tempfile.TemporaryDirectory() as folder:
            truths = {"s1-x-p1-300": {"dpi": 300}, "s1-x-p1-150": {"dpi": 150},
                      "s2-x-p1-300": {"dpi": 300, "degradation": {"skew": 0.4}}}
            for name, truth in truths.items():
                with open(os.path.join(folder, name + ".json"), "w") as f:
                    json.dump(truth, f)
                open(os.path.join(folder, name + "-bw.tif"), "w").close()

            def sets(variants):
                args = argparse.Namespace(subset=False, pages=folder, split=None, variants=variants)
                return [([p.name for p in pages], variants) for pages, variants in evaluate.reading_sets(args)]
            self.assertEqual(sets(True), [(["s1-x-p1-300-bw.tif"], evaluate.SUBSET_VARIANTS)])
            self.assertEqual(sets(False), [(["s1-x-p1-150-bw.tif", "s1-x-p1-300-bw.tif", "s2-x-p1-300-bw.tif"],
                                            ((None, False, []),))])


if __name__ == "__main__":
    unittest.main()
