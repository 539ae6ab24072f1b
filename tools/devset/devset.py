#!/usr/bin/python3
"""Recognition development set: generate, degrade, score and evaluate. See README.md."""
import argparse
import sys

from devsetlib import scorer


def main(argv):
    ap = argparse.ArgumentParser(prog="devset.py")
    sub = ap.add_subparsers(dest="command", required=True)
    g = sub.add_parser("generate", help="engrave random scores into page images with their truth")
    g.add_argument("--out", required=True)
    g.add_argument("--seed", type=int, default=1)
    g.add_argument("--pages", type=int, default=100)
    g.add_argument("--level", choices=["basic", "full", "mixed", "simile", "staves", "wide"], default="mixed")
    g.add_argument("--dpi", default="150,300,600", help="comma-separated resolutions")
    g.add_argument("--modes", default="bw,grey", help="bw and/or grey")
    g.add_argument("--jobs", type=int, default=4)
    g.add_argument("--keep-svg", action="store_true")
    g.add_argument("--split", choices=["train", "eval"], help="deal the scores to that split's pairs alone")
    g.add_argument("--space-mm", type=float, help="wide level: every score at this staff space")
    g.add_argument("--names", action="store_true", help="wide level: every part named")
    d = sub.add_parser("degrade", help="make scanned-looking copies of generated pages")
    d.add_argument("--in", dest="src", required=True)
    d.add_argument("--out", required=True)
    d.add_argument("--seed", type=int, default=1)
    d.add_argument("--dpi", type=int, default=300)
    d.add_argument("--thin", action="store_true",
                   help="1-bit scans whose stave lines come out 1.2 to 1.6 px thick, not turned")
    d.add_argument("--broken", action="store_true",
                   help="thin scans whose lines come out 1.2 to 1.8 px thick and broken every few pixels")
    d.add_argument("--uneven", action="store_true", help="grey scans on uneven paper, not turned")
    d.add_argument("--jobs", type=int, default=1)
    w = sub.add_parser("wide", help="make the wide set: tuned and held-out pages, clean and scanned, at four resolutions")
    w.add_argument("--out", required=True)
    w.add_argument("--jobs", type=int, default=4)
    w.add_argument("--pages", type=int, help="pages per split instead of split.json's counts")
    s = sub.add_parser("score", help="compare recognized tokens with the truth")
    s.add_argument("truth")
    s.add_argument("recognized")
    e = sub.add_parser("evaluate", help="run melvane-recognize over pages and print the scorer's table")
    e.add_argument("--tool", required=True, help="the melvane-recognize program")
    where = e.add_mutually_exclusive_group(required=True)
    where.add_argument("--pages", help="a folder of generated or degraded pages")
    where.add_argument("--subset", action="store_true", help="the committed subset, also at 150 and 600 dpi and degraded")
    where.add_argument("--wide", help="a wide set's folder (devset.py wide): tuned and held-out figures side by side")
    e.add_argument("--jobs", type=int, default=4, help="tool runs at once")
    e.add_argument("--pages-per-run", type=int, default=1, help="pages recognized by one run of the tool")
    e.add_argument("--split", choices=["train", "eval"], help="only the pages of that split")
    e.add_argument("--variants", action="store_true",
                   help="with --pages: its clean 300 dpi pages also at 150 and 600 dpi and degraded, as the subset")
    e.add_argument("--sample", type=int, default=1,
                   help="every N-th page only")
    e.add_argument("--gates", help="floors per row and figure (gates.json); a figure below fails")
    e.add_argument("--option", action="append", default=[], metavar="N=V",
                   help="a program option for every run of the tool (repeatable)")
    args = ap.parse_args(argv)
    if args.command == "evaluate":
        from devsetlib import evaluate
        return evaluate.main(args, sys.stdout)
    if args.command == "generate":
        from devsetlib.generate import generate
        manifest = generate(args.out, args.seed, args.pages, args.level,
                            tuple(int(x) for x in args.dpi.split(",")), tuple(args.modes.split(",")),
                            args.jobs, keep_sources=args.keep_svg, only=args.split,
                            force={"space_mm": args.space_mm, "names": args.names})
        print("%d pages written to %s" % (len(manifest), args.out))
        return 0
    if args.command == "wide":
        from devsetlib.wide import build
        made = build(args.out, args.jobs, args.pages)
        print("%d tuned and %d held-out pages written to %s" % (made["train"], made["eval"], args.out))
        return 0
    if args.command == "degrade":
        from devsetlib.degrade import degrade_set
        count = degrade_set(args.src, args.out, args.seed, args.dpi, args.thin, args.uneven, args.broken, args.jobs)
        print("%d pages degraded into %s" % (count, args.out))
        return 0
    return scorer.main_files(args.truth, args.recognized, sys.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
