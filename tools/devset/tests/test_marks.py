"""The marks' precision and recall: a grand-staff copy is no invention, a
lyric read as a word is one, a mark on its chord is found whatever onset
the chord was read at, and marks on a page printing none are counted."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib import marks  # noqa: E402


def note(measure, staff, onset):
    return {"kind": "note", "measure": measure, "staff": staff, "voice": 1, "onset": onset, "pitch": "C4",
            "duration": "1/4", "value": "4"}


def mark(kind, measure, staff, onset, value=""):
    return {"kind": kind, "measure": measure, "staff": staff, "onset": onset, "value": value}


NOTES = [note(1, 1, "0"), note(1, 1, "1/2"), note(1, 2, "0"), note(2, 1, "0")]


class MarksTest(unittest.TestCase):
    def test_copies_on_the_other_staff_are_set_aside_inventions_are_not(self):
        truth = NOTES + [mark("hairpin", 1, 1, "0", "cres"), mark("dynamics", 1, 1, "1/2", "f")]
        read = NOTES + [mark("hairpin", 1, 1, "0", "cres"), mark("hairpin", 1, 2, "0", "cres"),
                        mark("dynamics", 1, 1, "1/2", "f"), mark("dynamics", 2, 1, "0", "p"),
                        mark("slur", 1, 1, "0")]
        counts, _ = marks.page_counts(truth, read)
        self.assertEqual(counts["hairpin"], (1, 1, 1))     # the copy on staff 2 aside
        self.assertEqual(counts["dynamics"], (1, 2, 1))    # a p the page does not print
        self.assertEqual(counts["slur"], (0, 1, 0))

    def test_a_mark_on_its_chord_is_found_though_durations_before_it_were_misread(self):
        truth = NOTES + [note(1, 1, "3/4"), mark("slur", 1, 1, "1/2"), mark("hairpin", 1, 1, "3/4", "dim")]
        # The second chord read at 3/4, the third at 15/16: the slur stands
        # on the second chord, the hairpin on the first instead of the third.
        read = [note(1, 1, "0"), note(1, 1, "3/4"), note(1, 1, "15/16"), note(1, 2, "0"), note(2, 1, "0"),
                mark("slur", 1, 1, "3/4"), mark("hairpin", 1, 1, "0", "dim")]
        counts, _ = marks.page_counts(truth, read)
        self.assertEqual(counts["slur"], (1, 1, 1))
        self.assertEqual(counts["hairpin"], (1, 1, 0))

    def test_a_staccatissimo_read_as_a_staccato_is_found(self):
        truth = NOTES + [mark("articulation", 1, 1, "0", "stacciss")]
        read = NOTES + [mark("articulation", 1, 1, "1/2", "stacc"), mark("articulation", 2, 1, "0", "ten")]
        counts, _ = marks.page_counts(truth, read)
        self.assertEqual(counts["articulation"], (1, 2, 1))

    def test_words_of_lyrics_count_wrong_those_of_titles_and_chords_right(self):
        truth = [mark("title", 0, 1, "0", "Little Song"), mark("harm", 1, 1, "0", "Am"),
                 mark("lyric", 1, 1, "0", "la")]
        read = [mark("text", 1, 1, "0", "Little Song"), mark("text", 1, 1, "0", "Am la"),
                mark("text", 1, 1, "0", "_i")]
        _, (words, right) = marks.page_counts(truth, read)
        self.assertEqual((words, right), (5, 3))

    def test_pages_printing_none_of_a_kind_count_what_was_read_there(self):
        pages = {"a": {"tokens": NOTES}, "b": {"tokens": NOTES + [mark("slur", 1, 1, "0")]}}
        read = {"a": {"tokens": NOTES + [mark("slur", 1, 1, "0")]}, "b": {"tokens": NOTES}}
        kinds, words = marks.figures(pages, read)
        self.assertEqual(kinds["slur"], [1, 1, 0, 1, 1])
        self.assertEqual(words, [0, 0, 0, 2])


if __name__ == "__main__":
    unittest.main()
