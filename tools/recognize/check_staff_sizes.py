#!/usr/bin/python3
"""melvane-recognize on pages at both ends of the staff-size range, each with
part names before an indented first system: every stave is found, and the
first system opens with the clefs, keys and time signatures of the truth.

    check_staff_sizes.py TOOL FOLDER... WORK

Each FOLDER holds generated pages with their truth (tools/devset subset
layout); each page is recognized alone. Prints one line per page and exits 1
when any page fails.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "devset"))
from devsetlib import scorer  # noqa: E402


def main(argv):
    tool, folders, work = argv[0], argv[1:-1], argv[-1]
    os.makedirs(work, exist_ok=True)
    failures = 0
    pages = 0
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if not name.endswith("-bw.tif"):
                continue
            pages += 1
            with open(os.path.join(folder, name[:-len("-bw.tif")] + ".json")) as f:
                truth = json.load(f)
            tokens = os.path.join(work, name + ".json")
            done = subprocess.run([tool, os.path.join(folder, name), os.path.join(work, name + ".lnf"),
                                   "--tokens", tokens, "--threads", "2"], capture_output=True, text=True)
            if done.returncode != 0:
                print("%s/%s: the tool answered %d: %s" % (os.path.basename(folder), name, done.returncode,
                                                           done.stderr.strip()[-300:]))
                failures += 1
                continue
            with open(tokens) as f:
                read = json.load(f)[0]
            staves = len(read.get("staves", []))
            right = scorer.first_signatures_right(truth["tokens"],
                                                  scorer.aligned_tokens(truth["tokens"], read["tokens"]))
            ok = staves == len(truth["staves"]) and right
            failures += not ok
            print("%s/%s: %d of %d staves, first system's signatures %s%s"
                  % (os.path.basename(folder), name, staves, len(truth["staves"]), "right" if right else "wrong",
                     "" if ok else " (failed)"))
    print("%d passed, %d failed" % (pages - failures, failures))
    return 1 if failures or not pages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
