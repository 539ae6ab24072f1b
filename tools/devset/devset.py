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
    g.add_argument("--level", choices=["basic", "full", "mixed", "simile", "staves"], default="mixed")
    g.add_argument("--dpi", default="150,300,600", help="comma-separated resolutions")
    g.add_argument("--modes", default="bw,grey", help="bw and/or grey")
    g.add_argument("--jobs", type=int, default=4)
    g.add_argument("--keep-svg", action="store_true")
    d = sub.add_parser("degrade", help="make scanned-looking copies of generated pages")
    d.add_argument("--in", dest="src", required=True)
    d.add_argument("--out", required=True)
    d.add_argument("--seed", type=int, default=1)
    d.add_argument("--dpi", type=int, default=300)
    d.add_argument("--thin", action="store_true",
                   help="1-bit scans whose stave lines come out 1.2 to 1.6 px thick, not turned")
    s = sub.add_parser("score", help="compare recognized tokens with the truth")
    s.add_argument("truth")
    s.add_argument("recognized")
    e = sub.add_parser("evaluate", help="run melvane-recognize over pages and print the scorer's table")
    e.add_argument("--tool", required=True, help="the melvane-recognize program")
    where = e.add_mutually_exclusive_group(required=True)
    where.add_argument("--pages", help="a folder of generated or degraded pages")
    where.add_argument("--subset", action="store_true", help="the committed subset, also at 150 and 600 dpi and degraded")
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
                            args.jobs, keep_sources=args.keep_svg)
        print("%d pages written to %s" % (len(manifest), args.out))
        return 0
    if args.command == "degrade":
        from devsetlib.degrade import degrade_set
        count = degrade_set(args.src, args.out, args.seed, args.dpi, args.thin)
        print("%d pages degraded into %s" % (count, args.out))
        return 0
    return scorer.main_files(args.truth, args.recognized, sys.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
