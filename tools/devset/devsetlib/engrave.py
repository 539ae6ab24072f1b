"""Runs the engravers: score sources in, SVG pages out."""
import os
import subprocess

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _run(args, what, cwd=None):
    done = subprocess.run(args, capture_output=True, text=True, cwd=cwd)
    if done.returncode != 0:
        raise RuntimeError("%s failed:\n%s" % (what, done.stderr[-4000:]))
    return done.stdout


def render_batch(work, engraver, font, jobs):
    """Engraves sources into PREFIX-N.svg pages; returns PREFIX -> page count."""
    if engraver == "verovio":
        args = ["node", os.path.join(HERE, "render_verovio.js"), font]
        for source, prefix in jobs:
            args += [source, prefix]
        out = _run(args, "Verovio")
        return {line.rsplit(" ", 1)[0]: int(line.rsplit(" ", 1)[1]) for line in out.splitlines() if line.strip()}
    # Given -o, LilyPond writes the pages of the first file only
    # and changes into that folder before it reads the sources, so it runs in
    # the work folder itself with absolute sources and writes each score beside
    # its source under the source's own name.
    _run(["lilypond", "-dbackend=svg", "-dno-point-and-click"] + [os.path.abspath(s) for s, _ in jobs],
         "LilyPond", cwd=work)
    counts = {}
    for _, prefix in jobs:
        # A one-page score is written without a page number.
        if os.path.exists(prefix + ".svg"):
            os.replace(prefix + ".svg", prefix + "-1.svg")
        pages = 0
        while os.path.exists("%s-%d.svg" % (prefix, pages + 1)):
            pages += 1
        counts[prefix] = pages
    return counts
