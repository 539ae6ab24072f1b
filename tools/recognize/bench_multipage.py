#!/usr/bin/python3
"""Times melvane-recognize on one many-page TIFF against the same pages as
files of their own, and on that file with one thread against many. By hand,
on a release build and a quiet machine:

    tools/recognize/bench_multipage.py build/release/tools/recognize/melvane-recognize PAGE.tif...

The pages given (32 of them by default, the list repeated as needed) are
joined with libtiff's tiffcp. Each run is timed --runs times and the best
wall time kept. Prints the times and the two ratios: the file against the
files (at most 1.2 wanted) and one thread against --threads (at least 6).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def best_time(command, runs):
    best = None
    for _ in range(runs):
        start = time.monotonic()
        done = subprocess.run(command, capture_output=True, text=True)
        seconds = time.monotonic() - start
        if done.returncode != 0:
            sys.exit("%s failed:\n%s" % (" ".join(command[:3]), done.stderr[-2000:]))
        best = seconds if best is None else min(best, seconds)
    return best


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tool")
    ap.add_argument("pages", nargs="+")
    ap.add_argument("--count", type=int, default=32, help="pages in the file")
    ap.add_argument("--threads", type=int, default=8)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args(argv)
    pages = [args.pages[k % len(args.pages)] for k in range(args.count)]
    with tempfile.TemporaryDirectory() as work:
        joined = os.path.join(work, "pages.tif")
        subprocess.run(["tiffcp"] + pages + [joined], check=True)
        out = os.path.join(work, "out.lnf")
        tool = os.path.abspath(args.tool)
        files = best_time([tool] + pages + [out, "--threads", str(args.threads)], args.runs)
        one_file = best_time([tool, joined, out, "--threads", str(args.threads)], args.runs)
        one_thread = best_time([tool, joined, out, "--threads", "1"], args.runs)
    print("%d pages as files, %d threads: %.2f s" % (args.count, args.threads, files))
    print("%d pages in one file, %d threads: %.2f s (%.2f times the files)"
          % (args.count, args.threads, one_file, one_file / files))
    print("%d pages in one file, 1 thread: %.2f s (%.2f times %d threads)"
          % (args.count, one_thread, one_thread / one_file, args.threads))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
