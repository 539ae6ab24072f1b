"""LilyPond runs of the generator: every score of a batch is engraved, also
when the output folder is given relative to the working folder."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devsetlib.engrave import render_batch  # noqa: E402

LILY_SCORE = '\\version "2.24.0"\n\\header { tagline = ##f }\n{ c\'4 d\' e\' %s \\bar "|." }\n'


@unittest.skipUnless(shutil.which("lilypond"), "LilyPond is not installed")
class LilyBatchTest(unittest.TestCase):
    def test_every_score_of_a_batch_is_engraved_into_a_relative_folder(self):
        home = os.getcwd()
        with tempfile.TemporaryDirectory() as tmp:
            os.chdir(tmp)
            try:
                work = os.path.join("out", "engraved")
                os.makedirs(work)
                jobs = []
                for k, last in enumerate(("f'", "g'", "a'")):
                    source = os.path.join(work, "s%d.ly" % k)
                    with open(source, "w") as f:
                        f.write(LILY_SCORE % last)
                    jobs.append((source, os.path.join(work, "s%d" % k)))
                counts = render_batch(work, "lilypond", "Emmentaler", jobs)
            finally:
                os.chdir(home)
            self.assertEqual(counts, {prefix: 1 for _, prefix in jobs})
            for _, prefix in jobs:
                self.assertTrue(os.path.exists(os.path.join(tmp, prefix + "-1.svg")), prefix)


if __name__ == "__main__":
    unittest.main()
