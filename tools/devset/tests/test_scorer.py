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
        # A stave missed above the others leaves them matched.
        del rec["staves"][0]
        rep = run(truth, rec)
        self.assertTrue(any(e.startswith("stave missed: page 1 stave 1 ") for e in rep.errors), rep.errors)
        self.assertTrue(any(e.startswith("stave lines off: page 1 stave 2") for e in rep.errors), rep.errors)
        self.assertTrue(any(e.startswith("stave count:") for e in rep.errors), rep.errors)
        n = len(truth["staves"])
        self.assertIn("page 1 staves: %d found of %d, %d with lines in place" % (n - 2, n, n - 3), "\n".join(rep.lines))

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


def note(measure, onset, pitch, box, value="8", **more):
    t = {"kind": "note", "measure": measure, "staff": 1, "voice": 1, "onset": onset, "pitch": pitch,
         "duration": "1/8", "value": value, "boxes": [box]}
    t.update(more)
    return t


# A hand-made page: two beamed eighths and a flagged one in measure 13, a
# slur over them, and a staccato.
SMALL = {"page": 1, "tokens": [
    note(13, "0", "E4", [100, 60, 112, 70], stem=[[111, 30, 112, 66]]),
    note(13, "1/8", "G4", [130, 55, 142, 65], stem=[[141, 30, 142, 61]]),
    note(13, "1/4", "C5", [200, 40, 212, 50], flag=[[211, 20, 218, 32]]),
    {"kind": "beam", "measure": 13, "staff": 1, "voice": 1, "onset": "0", "value": "", "boxes": [[111, 28, 142, 33]]},
    {"kind": "slur", "measure": 13, "staff": 1, "voice": 1, "onset": "0", "value": "", "boxes": [[100, 20, 212, 30]]},
    {"kind": "articulation", "measure": 13, "staff": 1, "voice": 1, "onset": "0", "value": "stacc",
     "boxes": [[104, 74, 108, 78]]},
]}


class ScorerAdditionsTest(unittest.TestCase):
    def test_pages_read_from_measure_one_align_with_a_truth_from_thirteen(self):
        # With or without a title, which stands before every measure.
        title = {"kind": "title", "measure": 0, "staff": 0, "voice": 0, "onset": "0", "value": "Air",
                 "boxes": [[100, 0, 200, 10]]}
        for titled in (False, True):
            truth = copy.deepcopy(SMALL)
            truth["tokens"] += [title] if titled else []
            rec = copy.deepcopy(truth)
            for t in rec["tokens"]:
                t["measure"] = 1 if t["kind"] != "title" else 0
            rep = run(truth, rec)
            self.assertEqual(rep.values["f1"], 1.0, titled)
            self.assertEqual(rep.values["ser"], 0.0, titled)
            self.assertEqual(rep.errors, [], titled)

    def test_beamed_notes_onsets_and_kinds_are_reported_apart(self):
        rec = copy.deepcopy(SMALL)
        # The first beamed note is lost, the flagged one read an eighth late,
        # and the slur is missed.
        del rec["tokens"][0]
        rec["tokens"][1]["onset"] = "3/8"
        rec["tokens"] = [t for t in rec["tokens"] if t["kind"] != "slur"]
        rep = run(SMALL, rec)
        self.assertAlmostEqual(rep.values["recall_beamed"], 0.5)
        self.assertAlmostEqual(rep.values["recall_unbeamed"], 0.0)
        # With onsets the late note no longer matches the plain note of the
        # beam's measure, so it counts as a beamed note read wrong.
        self.assertAlmostEqual(rep.values["f1_beamed"], 0.5)
        self.assertAlmostEqual(rep.values["f1_unbeamed"], 0.0)
        self.assertAlmostEqual(rep.values["recall"], 1 / 3)
        self.assertAlmostEqual(rep.values["recall_no_onset"], 2 / 3)
        self.assertEqual(rep.values["recall_kind_slur"], 0.0)
        self.assertEqual(rep.values["recall_kind_articulation"], 1.0)
        self.assertEqual(rep.values["recall_kind_beam"], 1.0)

    def test_beamed_notes_without_onsets_leave_the_plain_notes_of_their_measure_out(self):
        # The first beamed note lost, a wrong one read in its place, and the
        # flagged note read right though late: it is no beamed note read.
        rec = copy.deepcopy(SMALL)
        del rec["tokens"][0]
        rec["tokens"][1]["onset"] = "3/8"
        rec["tokens"].append(note(13, "1/4", "A4", [160, 50, 172, 60]))
        rep = run(SMALL, rec)
        self.assertAlmostEqual(rep.values["f1_beamed_no_onset"], 0.5)
        # Read on another staff, the wrong note is outside the beam's measure.
        rec["tokens"][-1]["staff"] = 2
        self.assertAlmostEqual(run(SMALL, rec).values["f1_beamed_no_onset"], 2 / 3)

    def test_notes_under_no_beam_without_onsets_are_the_complement_of_the_beamed(self):
        # Each case: what is done to the read page, then the F1 without
        # onsets over the notes under no beam and over the beamed ones.
        def late_flagged(rec):
            rec["tokens"][2]["onset"] = "3/8"

        def flagged_lost(rec):
            del rec["tokens"][2]

        def wrong_pitch_on_other_staff(rec):
            rec["tokens"].append(note(13, "1/4", "A4", [160, 50, 172, 60], staff=2))

        def wrong_pitch_under_the_beam(rec):
            rec["tokens"].append(note(13, "1/4", "A4", [160, 50, 172, 60]))

        def beamed_lost(rec):
            del rec["tokens"][0]

        def grace_read(rec):
            rec["tokens"].append(note(13, "1/4", "B4", [160, 50, 172, 60], duration="0", grace="acciaccatura"))

        cases = ((late_flagged, 1.0, 1.0), (flagged_lost, 0.0, 1.0), (wrong_pitch_on_other_staff, 2 / 3, 1.0),
                 (wrong_pitch_under_the_beam, 1.0, 0.8), (beamed_lost, 1.0, 2 / 3), (grace_read, 1.0, 1.0))
        for change, unbeamed, beamed in cases:
            rec = copy.deepcopy(SMALL)
            change(rec)
            rep = run(SMALL, rec)
            self.assertAlmostEqual(rep.values["f1_unbeamed_no_onset"], unbeamed, msg=change.__name__)
            self.assertAlmostEqual(rep.values["f1_beamed_no_onset"], beamed, msg=change.__name__)

    def test_whole_notes_count_when_read_at_their_measure_pitch_and_duration(self):
        whole = dict(duration="1", value="1")
        truth = {"page": 1, "tokens": [note(13, "0", "C5", [100, 40, 120, 50], **whole),
                                       note(13, "0", "E5", [100, 30, 120, 40], **whole),
                                       note(14, "0", "G4", [200, 50, 220, 60], **whole)]}
        rec = copy.deepcopy(truth)
        # One read at another onset still counts; one read as a half does not,
        # nor one missed.
        rec["tokens"][0]["onset"] = "1/2"
        rec["tokens"][1]["duration"] = "1/2"
        del rec["tokens"][2]
        rep = run(truth, rec)
        self.assertAlmostEqual(rep.values["recall_kind_whole"], 1 / 3)

    def test_slurs_and_dynamics_are_read_at_the_note_nearest_their_onset(self):
        # Onsets a recognizer placed the mark at (from its ink): read at the
        # first note up to halfway to the second, where the earlier wins.
        truth = copy.deepcopy(SMALL)
        truth["tokens"].append({"kind": "dynamics", "measure": 13, "staff": 1, "voice": 1, "onset": "0",
                                "value": "mf", "boxes": [[100, 80, 120, 90]]})
        for kind in ("slur", "dynamics"):
            for onset, read in (("0", True), ("1/32", True), ("1/16", True), ("3/32", False), ("1/4", False)):
                rec = copy.deepcopy(truth)
                for t in rec["tokens"]:
                    if t["kind"] == kind:
                        t["onset"] = onset
                rep = run(truth, rec)
                self.assertEqual(rep.values["recall_kind_" + kind], 1.0 if read else 0.0, (kind, onset))

    def test_dynamics_and_pedal_marks_are_read_at_the_note_nearest_their_onset(self):
        # A page result places them at their ink's x, so their onsets fall
        # between notes; the category counts them as the recall per kind.
        # Missed, the spanner category keeps the page's slur and beam.
        for kind, value, category, missed in (("dynamics", "mf", "dynamics", 0.0),
                                              ("pedal", "down", "spanner", 2 / 3)):
            for onset, read in (("0", True), ("3581/172032", True), ("3/32", False)):
                mark = {"kind": kind, "measure": 13, "staff": 1, "voice": 1, "onset": "0", "value": value}
                truth = copy.deepcopy(SMALL)
                truth["tokens"].append(mark)
                rec = copy.deepcopy(truth)
                rec["tokens"][-1]["onset"] = onset
                values = run(truth, rec).values
                self.assertEqual(values["recall_kind_" + kind], 1.0 if read else 0.0, (kind, onset))
                self.assertAlmostEqual(values["recall_" + category], 1.0 if read else missed, msg=(kind, onset))

    def test_barline_kinds_count_repeats_and_final_barlines_read_at_their_measure(self):
        def barline(measure, onset, value):
            return {"kind": "barline", "measure": measure, "staff": 1, "onset": onset, "value": value}
        truth = {"page": 1, "tokens": [barline(1, "0", "rptstart"), barline(1, "1", "single"),
                                       barline(2, "1", "rptend"), barline(3, "1", "end")]}
        # The repeat start read as the first measure's end, the final
        # barline as a plain one.
        rec = {"page": 1, "tokens": [barline(1, "1", "rptstart"), barline(2, "1", "rptend"),
                                     barline(3, "1", "single")]}
        rep = run(truth, rec)
        self.assertAlmostEqual(rep.values["recall_barline_kinds"], 1 / 3)
        self.assertIn("barline kinds: end 0 of 1, rptend 1 of 1, rptstart 0 of 1", rep.lines)
        self.assertNotIn("recall_barline_kinds", run(SMALL, copy.deepcopy(SMALL)).values)

    def test_tuplets_are_counted_by_their_number(self):
        def tuplet(measure, value):
            return {"kind": "tuplet", "measure": measure, "staff": 1, "onset": "0", "value": value}
        truth = {"page": 1, "tokens": [tuplet(1, "3"), tuplet(2, "3"), tuplet(3, "5"), tuplet(4, "6")]}
        # A 3 read, the 5 read as a 3, the 6 read in the wrong measure.
        rec = {"page": 1, "tokens": [tuplet(1, "3"), tuplet(3, "3"), tuplet(5, "6")]}
        rep = run(truth, rec)
        self.assertAlmostEqual(rep.values["recall_tuplet_3"], 0.5)
        self.assertEqual(rep.values["recall_tuplet_5"], 0.0)
        self.assertEqual(rep.values["recall_tuplet_6"], 0.0)
        self.assertAlmostEqual(rep.values["recall_kind_tuplet"], 0.25)
        self.assertIn("tuplets by number: 3 1 of 2, 5 0 of 1, 6 0 of 1", rep.lines)
        self.assertNotIn("recall_tuplet_3", run(SMALL, copy.deepcopy(SMALL)).values)
        # Placed by its ink a little before its first note, it counts there.
        first = {"kind": "note", "measure": 1, "staff": 1, "onset": "1/4", "pitch": "C5", "duration": "1/12"}
        placed = dict(tuplet(1, "3"), onset="43003/172032")
        early = run({"page": 1, "tokens": [first, dict(tuplet(1, "3"), onset="1/4")]},
                    {"page": 1, "tokens": [placed]})
        self.assertEqual(early.values["recall_tuplet_3"], 1.0)

    def test_tuplets_over_a_beamed_group_and_the_others_are_counted_apart(self):
        def note(measure, onset, x):
            return {"kind": "note", "measure": measure, "staff": 1, "onset": onset, "pitch": "C5",
                    "duration": "1/12", "boxes": [[x, 100, x + 20, 115]]}
        def tuplet(measure, onset):
            return {"kind": "tuplet", "measure": measure, "staff": 1, "onset": onset, "value": "3"}
        beam = {"kind": "beam", "measure": 1, "staff": 1, "onset": "0", "boxes": [[100, 60, 200, 65]]}
        # Measure 1: a triplet under a beam starting at 0 and one of plain
        # notes from 1/2; measure 2: a triplet with no beam at all.
        truth = {"page": 1, "tokens": [beam, note(1, "0", 100), note(1, "1/12", 150), note(1, "1/2", 400),
                                       tuplet(1, "0"), tuplet(1, "1/2"), note(2, "0", 100), tuplet(2, "0")]}
        rep = run(truth, {"page": 1, "tokens": [tuplet(1, "0"), tuplet(2, "0")]})
        self.assertEqual(rep.values["recall_tuplet_beamed"], 1.0)
        self.assertAlmostEqual(rep.values["recall_tuplet_unbeamed"], 0.5)

    def test_located_parts_match_by_overlap_and_compare_values(self):
        rec = {"page": 1, "tokens": [], "located": [
            # The first head read one position (half its height) too low.
            {"kind": "head", "stave": 1, "box": [100, 65, 112, 75], "value": "D4 filled"},
            {"kind": "head", "stave": 1, "box": [130, 55, 142, 65], "value": "G4 filled"},
            {"kind": "stem", "stave": 1, "box": [141, 31, 142, 60]},
            {"kind": "flag", "stave": 1, "box": [211, 21, 218, 31], "value": 1},
            {"kind": "flag", "stave": 1, "box": [400, 21, 408, 31], "value": 1},
        ]}
        rep = run(SMALL, rec)
        self.assertEqual(rep.values["located_recall_head"], 2 / 3)
        self.assertEqual(rep.values["located_precision_head"], 1.0)
        # The head read too low has the right fill but not the right pitch.
        self.assertEqual(rep.values["located_recall_head_fill"], 1.0)
        self.assertEqual(rep.values["located_recall_head_right"], 1 / 3)
        self.assertEqual(rep.values["located_recall_stem"], 0.5)
        self.assertEqual(rep.values["located_precision_flag"], 0.5)
        self.assertTrue(any(e.startswith("wrong located head") and "read as D4 filled, truth E4 filled" in e
                            for e in rep.errors), rep.errors)
        self.assertTrue(any(e.startswith("extra located flag") for e in rep.errors), rep.errors)

    def test_located_heads_are_valued_by_their_drawn_place_and_grace_heads_count_neither_way(self):
        truth = copy.deepcopy(SMALL)
        # The C5 drawn under an ottava line sounds C6; a grace G4 before it.
        truth["tokens"][2]["pitch"], truth["tokens"][2]["ottava"] = "C6", 1
        truth["tokens"].append(note(13, "1/4", "G4", [180, 55, 188, 62], grace=True))
        rec = {"page": 1, "tokens": [], "located": [
            {"kind": "head", "stave": 1, "box": [100, 60, 112, 70], "value": "E4 filled"},
            {"kind": "head", "stave": 1, "box": [200, 40, 212, 50], "value": "C5 filled"},
            {"kind": "head", "stave": 1, "box": [180, 55, 188, 62], "value": "G4 filled"},
        ]}
        rep = run(truth, rec)
        self.assertAlmostEqual(rep.values["located_recall_head"], 2 / 3)
        self.assertAlmostEqual(rep.values["located_recall_head_right"], 2 / 3)
        self.assertEqual(rep.values["located_precision_head"], 1.0)
        self.assertFalse([e for e in rep.errors if "located" in e], rep.errors)
        # Read at its sounding octave, the head under the line is wrong.
        rec["located"][1]["value"] = "C6 filled"
        rep = run(truth, rec)
        self.assertAlmostEqual(rep.values["located_recall_head_right"], 1 / 3)
        self.assertTrue(any("read as C6 filled, truth C5 filled" in e for e in rep.errors), rep.errors)

    def test_located_barlines_match_the_truths_barline_boxes(self):
        truth = load()
        boxes = [t["boxes"][0] for t in truth["tokens"] if t["kind"] == "barline"]
        located = [{"kind": "barline", "stave": 0, "box": box, "value": 2} for box in boxes[1:]]
        located.append({"kind": "barline", "stave": 0, "box": [5, 5, 8, 50], "value": 2})
        rep = run(truth, {"page": 1, "tokens": [], "located": located})
        self.assertAlmostEqual(rep.values["located_recall_barline"], (len(boxes) - 1) / len(boxes))
        self.assertAlmostEqual(rep.values["located_precision_barline"], (len(boxes) - 1) / len(boxes))
        self.assertTrue(any(e.startswith("extra located barline") for e in rep.errors), rep.errors)
        # A repeat end and the repeat start after it share their sign's box.
        shared = copy.deepcopy(truth)
        first = next(t for t in shared["tokens"] if t["kind"] == "barline")
        shared["tokens"].append(dict(first, value="rptstart", measure=first["measure"] + 1, onset="0"))
        rep = run(shared, {"page": 1, "tokens": [], "located": located})
        self.assertAlmostEqual(rep.values["located_recall_barline"], (len(boxes) - 1) / len(boxes))

    def test_located_beams_match_by_overlap_whatever_their_stem_count(self):
        truth = load()
        boxes = [t["boxes"][0] for t in truth["tokens"] if t["kind"] == "beam"]
        # One line of each beam but the first: its upper strip.
        located = [{"kind": "beam", "stave": 0, "box": [b[0], b[1], b[2], b[1] + (b[3] - b[1]) / 4], "value": 3}
                   for b in boxes[1:]]
        located.append({"kind": "beam", "stave": 0, "box": [5, 5, 50, 9], "value": 2})
        rep = run(truth, {"page": 1, "tokens": [], "located": located})
        self.assertAlmostEqual(rep.values["located_recall_beam"], (len(boxes) - 1) / len(boxes))
        self.assertAlmostEqual(rep.values["located_precision_beam"], (len(boxes) - 1) / len(boxes))
        self.assertFalse(any(e.startswith("wrong located beam") for e in rep.errors), rep.errors)

    def test_located_rests_compare_their_duration_codes_and_a_measure_rest_is_a_whole_rest(self):
        truth = {"page": 1, "staves": [], "tokens": [
            {"kind": "rest", "measure": 1, "staff": 1, "value": "16.", "boxes": [[10, 10, 20, 40]]},
            {"kind": "rest", "measure": 1, "staff": 1, "value": "4", "boxes": [[50, 10, 60, 40]]},
            {"kind": "mrest", "measure": 2, "staff": 1, "value": "1", "boxes": [[100, 20, 130, 25]]}]}
        located = [{"kind": "rest", "stave": 0, "box": [10, 10, 20, 40], "value": 6},
                   {"kind": "rest", "stave": 0, "box": [50, 10, 60, 40], "value": 5},
                   {"kind": "rest", "stave": 0, "box": [100, 20, 130, 25], "value": 2},
                   {"kind": "rest", "stave": 0, "box": [200, 20, 210, 25], "value": 2}]
        rep = run(truth, {"page": 1, "tokens": [], "located": located})
        self.assertEqual(rep.values["located_recall_rest"], 1.0)
        self.assertEqual(rep.values["located_precision_rest"], 3 / 4)
        self.assertTrue(any("wrong located rest" in e and "read as 5, truth 4" in e for e in rep.errors), rep.errors)
        self.assertTrue(any(e.startswith("extra located rest") for e in rep.errors), rep.errors)

    def test_located_dynamics_pedal_marks_and_trills_are_counted_per_value(self):
        truth = {"page": 1, "staves": [], "tokens": [
            {"kind": "dynamics", "measure": 1, "staff": 1, "value": "mp", "boxes": [[10, 10, 30, 20]]},
            {"kind": "dynamics", "measure": 1, "staff": 1, "value": "p", "boxes": [[50, 10, 60, 20]]},
            {"kind": "pedal", "measure": 1, "staff": 1, "value": "up", "boxes": [[80, 50, 90, 60]]},
            {"kind": "trill", "measure": 1, "staff": 1, "value": "", "boxes": [[100, 0, 110, 10]]}]}
        # The mp read as mf, the p found, an extra p, the pedal mark and the
        # trill found.
        located = [{"kind": "dynamics", "stave": 0, "box": [10, 10, 30, 20], "value": "mf"},
                   {"kind": "dynamics", "stave": 0, "box": [50, 10, 60, 20], "value": "p"},
                   {"kind": "dynamics", "stave": 0, "box": [200, 10, 210, 20], "value": "p"},
                   {"kind": "pedal", "stave": 0, "box": [80, 50, 90, 60], "value": "up"},
                   {"kind": "trill", "stave": 0, "box": [100, 0, 110, 10], "value": 0}]
        rep = run(truth, {"page": 1, "tokens": [], "located": located})
        self.assertEqual(rep.values["located_value_counts"], {
            "dynamics mf": (0, 0, 1), "dynamics mp": (1, 0, 0), "dynamics p": (1, 1, 2), "pedal up": (1, 1, 1),
            "trill": (1, 1, 1)})

    def test_located_clefs_count_stave_starts_apart_and_compare_codes(self):
        truth = load()
        clefs = [t for t in truth["tokens"] if t["kind"] == "clef"]
        starts = [t for t in clefs if scorer._at_stave_start(truth, t["boxes"][0])]
        self.assertTrue(starts and len(starts) < len(clefs))
        codes = {"G2": 1, "F4": 2, "C3": 4, "C4": 5}
        located = [{"kind": "clef", "stave": 0, "box": t["boxes"][0], "value": codes[t["value"]]} for t in starts]
        # One stave-start clef read as the wrong clef, one clef inside a
        # measure found with bit 7.
        located[0]["value"] = 10
        inside = next(t for t in clefs if t not in starts)
        located.append({"kind": "clef", "stave": 0, "box": inside["boxes"][0], "value": 128 + codes[inside["value"]]})
        rep = run(truth, {"page": 1, "tokens": [], "located": located})
        self.assertAlmostEqual(rep.values["located_recall_clef_start"], (len(starts) - 1) / len(starts))
        self.assertAlmostEqual(rep.values["located_recall_clef"], (len(starts) + 1) / len(clefs))
        self.assertEqual(rep.values["located_precision_clef"], 1.0)
        wrong = [e for e in rep.errors if e.startswith("wrong located clef")]
        self.assertEqual(len(wrong), 1, rep.errors)

    def test_located_keys_read_courtesy_keys_as_the_next_key_and_skip_percussion(self):
        truth = {"page": 1, "staves": [{"staff": 1, "left": 50, "right": 1000, "spacing": 20,
                                        "lines": [100, 120, 140, 160, 180]}],
                 "tokens": [
                     {"kind": "clef", "measure": 1, "staff": 1, "onset": "0", "value": "G2", "boxes": [[55, 80, 90, 200]]},
                     {"kind": "key", "measure": 1, "staff": 1, "value": "3", "boxes": [[100, 90, 160, 170]]},
                     # A courtesy key at the line's end, given the old key.
                     {"kind": "key", "measure": 4, "staff": 1, "value": "3", "boxes": [[970, 95, 995, 175]]},
                     {"kind": "key", "measure": 5, "staff": 1, "value": "-1", "boxes": [[100, 300, 120, 380]]},
                     {"kind": "clef", "measure": 6, "staff": 1, "onset": "0", "value": "perc", "boxes": [[55, 480, 90, 520]]},
                     {"kind": "key", "measure": 6, "staff": 1, "value": "2", "boxes": [[100, 470, 140, 560]]}]}
        located = [{"kind": "key", "stave": 0, "box": [100, 90, 160, 170], "value": 3},
                   {"kind": "key", "stave": 0, "box": [970, 95, 995, 175], "value": -1},
                   {"kind": "key", "stave": 1, "box": [100, 300, 120, 380], "value": 1}]
        rep = run(truth, {"page": 1, "tokens": [], "located": located})
        # The key on the percussion staff is not counted; the flat read as a
        # sharp is found but wrong.
        self.assertAlmostEqual(rep.values["located_recall_key"], 1.0)
        self.assertAlmostEqual(rep.values["located_recall_key_right"], 2 / 3)
        self.assertEqual(rep.values["located_precision_key"], 1.0)
        wrong = [e for e in rep.errors if e.startswith("wrong located key")]
        self.assertEqual(len(wrong), 1, rep.errors)

    def test_key_recall_leaves_out_keys_on_percussion_staves(self):
        truth = {"page": 1, "tokens": [
            {"kind": "clef", "measure": 1, "staff": 1, "onset": "0", "value": "G2"},
            {"kind": "key", "measure": 1, "staff": 1, "onset": "0", "value": "3"},
            {"kind": "clef", "measure": 1, "staff": 2, "onset": "0", "value": "perc"},
            {"kind": "key", "measure": 1, "staff": 2, "onset": "0", "value": "3"},
            {"kind": "clef", "measure": 2, "staff": 2, "onset": "0", "value": "F4"},
            {"kind": "key", "measure": 2, "staff": 2, "onset": "0", "value": "-1"}]}
        read = [t for t in truth["tokens"] if t["kind"] == "clef" or t["staff"] == 1]
        # The bass key after the percussion measure counts; the one on the
        # percussion staff does not.
        self.assertEqual(run(truth, {"page": 1, "tokens": read}).values["recall_key"], 0.5)
        read.append(truth["tokens"][5])
        self.assertEqual(run(truth, {"page": 1, "tokens": read}).values["recall_key"], 1.0)

    def test_notes_on_a_percussion_staff_are_matched_by_their_place_without_accidentals(self):
        def note(measure, staff, pitch):
            return {"kind": "note", "measure": measure, "staff": staff, "onset": "0", "pitch": pitch,
                    "duration": "1/4", "value": "4"}
        truth = {"page": 1, "tokens": [
            {"kind": "clef", "measure": 1, "staff": 1, "onset": "0", "value": "G2"},
            {"kind": "clef", "measure": 1, "staff": 2, "onset": "0", "value": "perc"},
            {"kind": "clef", "measure": 2, "staff": 2, "onset": "0", "value": "F4"},
            note(1, 1, "C#5"), note(1, 2, "C#4"), note(2, 2, "F#3")]}
        read = [t for t in truth["tokens"] if t["kind"] == "clef"] + [
            note(1, 1, "C5"), note(1, 2, "C4"), note(2, 2, "F3")]
        # Only the percussion staff's note loses its sharp: the treble's and
        # the bass's after the percussion measure are pitched.
        self.assertAlmostEqual(run(truth, {"page": 1, "tokens": read}).values["recall"], 1 / 3)

    def test_a_courtesy_key_after_the_last_barline_is_the_next_key_even_before_a_courtesy_time(self):
        stave = {"staff": 1, "left": 50, "right": 1000, "spacing": 20, "lines": [100, 120, 140, 160, 180]}
        truth = {"page": 1, "staves": [stave, dict(stave, lines=[400, 420, 440, 460, 480])],
                 "barlines": [{"stave": 1, "x": [500, 900]}, {"stave": 2, "x": [500, 990]}],
                 "tokens": [
                     {"kind": "key", "measure": 1, "staff": 1, "value": "3", "boxes": [[100, 90, 160, 170]]},
                     # After the last barline, a courtesy time after it.
                     {"kind": "key", "measure": 2, "staff": 1, "value": "3", "boxes": [[910, 90, 940, 170]]},
                     # After a barline inside the line, before notes.
                     {"kind": "key", "measure": 3, "staff": 1, "value": "1", "boxes": [[510, 390, 540, 470]]},
                     {"kind": "note", "measure": 3, "staff": 1, "value": "4", "pitch": "C5", "onset": "0",
                      "duration": "1/4", "boxes": [[600, 420, 620, 440]]},
                     {"kind": "key", "measure": 4, "staff": 1, "value": "-2", "boxes": [[100, 390, 140, 470]]}]}
        targets = [value for _, value in scorer._key_targets(truth)]
        self.assertEqual(targets, ["3", "1", "1", "-2"])

    def test_located_times_are_valued_with_the_recognizer_codes(self):
        truth = {"page": 1, "staves": [{"staff": 1, "left": 50, "right": 1000, "spacing": 20,
                                        "lines": [100, 120, 140, 160, 180]}],
                 "tokens": [
                     {"kind": "time", "measure": 1, "staff": 1, "onset": "0", "value": "6/8", "boxes": [[120, 100, 150, 180]]},
                     {"kind": "time", "measure": 3, "staff": 1, "onset": "0", "value": "C", "boxes": [[420, 100, 450, 180]]},
                     {"kind": "time", "measure": 5, "staff": 1, "onset": "0", "value": "C|", "boxes": [[720, 100, 750, 180]]}]}
        located = [{"kind": "time", "stave": 0, "box": [120, 100, 150, 180], "value": 6 * 256 + 8},
                   {"kind": "time", "stave": 0, "box": [420, 100, 450, 180], "value": 2},
                   {"kind": "time", "stave": 0, "box": [720, 100, 750, 180], "value": 2}]
        rep = run(truth, {"page": 1, "tokens": [], "located": located})
        self.assertAlmostEqual(rep.values["located_recall_time"], 1.0)
        self.assertAlmostEqual(rep.values["located_recall_time_right"], 2 / 3)
        wrong = [e for e in rep.errors if e.startswith("wrong located time")]
        self.assertEqual(len(wrong), 1, rep.errors)

    def test_text_recall_per_kind_counts_words_read_anywhere_on_the_page(self):
        def token(kind, value, measure=1):
            return {"kind": kind, "measure": measure, "staff": 1, "onset": "0", "value": value}
        truth = {"page": 1, "tokens": [token("title", "Evening Song", 0), token("tempo", "Adagio"),
                                       token("lyric", "so"), token("lyric", "mi"), token("lyric", "so", 2),
                                       token("harm", "Dm"), token("harm", "G7", 2)]}
        # One line of text holds the title; a tempo mark; a lyric line read
        # with its hyphen and one "so" only; a chord symbol read as another.
        read = {"page": 1, "tokens": [token("text", "Evening Song"), token("tempo", "Adagio", 3),
                                      token("text", "so - mi,", 2), token("text", "Dm"), token("text", "C7"),
                                      token("cresc", "cres"), token("jump", "D.S. al Coda")]}
        rep = run(truth, read)
        v = rep.values
        self.assertEqual((v["recall_text_title"], v["recall_text_tempo"]), (1.0, 1.0))
        self.assertAlmostEqual(v["recall_text_lyric"], 2 / 3)
        self.assertEqual(v["recall_text_harm"], 0.5)
        # The text category counts the same texts: 5 of 7.
        self.assertAlmostEqual(v["recall_text"], 5 / 7)
        # Words read: Evening Song Adagio so mi Dm C7; all but C7 used.
        self.assertAlmostEqual(v["precision_text_words"], 6 / 7)
        self.assertEqual((v["read_cresc"], v["read_jump"], v["read_tempochange"]), (1, 1, 0))
        self.assertIn("text recall by kind: title 1.000 (1 of 1)", "\n".join(rep.lines))


if __name__ == "__main__":
    unittest.main()
