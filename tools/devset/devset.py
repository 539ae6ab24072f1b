#!/usr/bin/python3
"""Recognition development set: generate, degrade and score. See README.md."""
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
    g.add_argument("--level", choices=["basic", "full", "mixed", "simile"], default="mixed")
    g.add_argument("--dpi", default="150,300,600", help="comma-separated resolutions")
    g.add_argument("--modes", default="bw,grey", help="bw and/or grey")
    g.add_argument("--jobs", type=int, default=4)
    g.add_argument("--keep-svg", action="store_true")
    d = sub.add_parser("degrade", help="make scanned-looking copies of generated pages")
    d.add_argument("--in", dest="src", required=True)
    d.add_argument("--out", required=True)
    d.add_argument("--seed", type=int, default=1)
    d.add_argument("--dpi", type=int, default=300)
    s = sub.add_parser("score", help="compare recognized tokens with the truth")
    s.add_argument("truth")
    s.add_argument("recognized")
    args = ap.parse_args(argv)
    if args.command == "generate":
        from devsetlib.generate import generate
        manifest = generate(args.out, args.seed, args.pages, args.level,
                            tuple(int(x) for x in args.dpi.split(",")), tuple(args.modes.split(",")),
                            args.jobs, keep_sources=args.keep_svg)
        print("%d pages written to %s" % (len(manifest), args.out))
        return 0
    if args.command == "degrade":
        from devsetlib.degrade import degrade_set
        count = degrade_set(args.src, args.out, args.seed, args.dpi)
        print("%d pages degraded into %s" % (count, args.out))
        return 0
    return scorer.main_files(args.truth, args.recognized, sys.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
