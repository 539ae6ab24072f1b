#!/usr/bin/env python3
"""Runs every command-line example of the README against the built tools.

An example is an indented line of the "Command-line tools" section that
starts with build/release/tools/. Each runs in a fresh folder that links the
clone's samples and tools, so its inputs are the committed files and its
outputs land in the folder. It must exit 0, and every argument that named
nothing before the run must name a non-empty file or folder after it, whose
first bytes are what its extension promises.

    readme_examples.py README.md NAME=PATH...   (NAME a tool's file name)
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

SECTION = "## Command-line tools"
PREFIX = "build/release/tools/"
# What an output of each kind starts with (or, for XML, holds near its start).
SIGNATURES = {
    ".mid": b"MThd",
    ".wav": b"RIFF",
    ".mp3": None,  # a frame sync or an ID3 tag: checked apart
    ".lnf": b"LNF ",
    ".musicxml": b"score-partwise",
    ".pdf": b"%PDF",
}


def examples(readme):
    lines = open(readme, encoding="utf-8").read().splitlines()
    inside = False
    found = []
    for line in lines:
        if line.startswith("## "):
            inside = line.strip() == SECTION
            continue
        if inside and line.startswith("    ") and line.strip().startswith(PREFIX):
            found.append(line.strip())
    return found


def check_output(path):
    if os.path.isdir(path):
        names = os.listdir(path)
        if not names:
            return "is an empty folder"
        pngs = [n for n in names if n.endswith(".png")]
        for name in pngs:
            with open(os.path.join(path, name), "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    return f"holds {name}, which is no PNG"
        return None if pngs or names else "holds nothing"
    if not os.path.isfile(path) or os.path.getsize(path) == 0:
        return "was not written"
    ext = os.path.splitext(path)[1].lower()
    with open(path, "rb") as f:
        head = f.read(512)
    if ext == ".mp3":
        if not (head.startswith(b"ID3") or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0)):
            return "is no MP3 file"
    elif ext in SIGNATURES:
        sig = SIGNATURES[ext]
        if (ext == ".musicxml" and sig not in head) or (ext != ".musicxml" and not head.startswith(sig)):
            return f"does not start as a {ext} file does"
    return None


def main():
    readme = sys.argv[1]
    tools = dict(arg.split("=", 1) for arg in sys.argv[2:])
    found = examples(readme)
    missing = [name for name in tools if not any(re.search(rf"/{re.escape(name)}\b", e) for e in found)]
    if not found or missing:
        print(f"The README's '{SECTION}' section has no example of: {', '.join(missing) or 'any tool'}")
        return 1
    top = os.path.dirname(os.path.abspath(readme))
    failures = 0
    for example in found:
        words = shlex.split(example)
        name = os.path.basename(words[0])
        if name not in tools:
            print(f"FAIL {example}\n  names a tool this test was not given: {name}")
            failures += 1
            continue
        with tempfile.TemporaryDirectory() as work:
            for linked in ("samples", "tools"):
                os.symlink(os.path.join(top, linked), os.path.join(work, linked))
            outputs = [w for w in words[1:] if not w.startswith("-") and not os.path.exists(os.path.join(work, w))]
            result = subprocess.run([tools[name]] + words[1:], cwd=work, capture_output=True, text=True,
                                    timeout=300)
            problems = []
            if result.returncode != 0:
                problems.append(f"exit code {result.returncode}: {result.stderr.strip()[-400:]}")
            if not outputs:
                problems.append("names no output")
            for out in outputs:
                problem = check_output(os.path.join(work, out))
                if problem:
                    problems.append(f"{out} {problem}")
            print(("FAIL " if problems else "ok   ") + example)
            for problem in problems:
                print("  " + problem)
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
