"""One command makes the set: scores, engraving, page images and truth."""
from concurrent.futures import ProcessPoolExecutor
import json
import os
import subprocess

from .mei_writer import MeiWriter
from .model import ScoreGenerator
from .raster import page_pixels, rasterise, save_tiff, to_bilevel
from .truth import TruthBuilder, dump
from .verovio_pages import read_verovio_page

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_PAGES = 4


def load_split(path=None):
    with open(path or os.path.join(HERE, "split.json")) as f:
        split = json.load(f)
    pairs = [(tuple(p), "train") for p in split["train"]] + [(tuple(p), "eval") for p in split["eval"]]
    return pairs


def score_level(level, index):
    if level == "mixed":
        return "basic" if index % 3 == 0 else "full"
    return level


def _render_batch(work, font, jobs):
    args = ["node", os.path.join(HERE, "render_verovio.js"), font]
    for mei, prefix in jobs:
        args += [mei, prefix]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    return {line.rsplit(" ", 1)[0]: int(line.rsplit(" ", 1)[1]) for line in out.splitlines() if line.strip()}


def _page_job(task):
    name, score_seed, level, svg_path, page, dpis, modes, out = task
    score = ScoreGenerator(score_seed, level).generate()
    builder = TruthBuilder(score)
    with open(svg_path) as f:
        svg = f.read()
    files = []
    for dpi in dpis:
        size = page_pixels(dpi)
        grey = rasterise(svg, dpi)
        truth = builder.page(read_verovio_page(svg, size), page, dpi, size)
        base = "%s-p%d-%d" % (name, page, dpi)
        with open(os.path.join(out, base + ".json"), "w") as f:
            f.write(dump(truth))
        files.append(base + ".json")
        if "grey" in modes:
            save_tiff(grey, os.path.join(out, base + "-grey.tif"), dpi)
            files.append(base + "-grey.tif")
        if "bw" in modes:
            save_tiff(to_bilevel(grey), os.path.join(out, base + "-bw.tif"), dpi)
            files.append(base + "-bw.tif")
    return files


def generate(out, seed, pages, level="mixed", dpis=(150, 300, 600), modes=("bw", "grey"), jobs=4,
             split_path=None, keep_sources=False):
    pairs = load_split(split_path)
    os.makedirs(out, exist_ok=True)
    work = os.path.join(out, "engraved")
    os.makedirs(work, exist_ok=True)
    manifest = []
    index = 0
    while len(manifest) < pages:
        # Each round engraves enough scores for the pages still missing, about two a score.
        batch = []
        for _ in range(max(1, (pages - len(manifest) + 1) // 2)):
            score_seed = seed * 100000 + index
            lvl = score_level(level, index)
            (engraver, font), part = pairs[index % len(pairs)]
            name = "s%05d-%s-%s" % (index, engraver, font.lower())
            mei = os.path.join(work, name + ".mei")
            with open(mei, "w") as f:
                f.write(MeiWriter(ScoreGenerator(score_seed, lvl).generate()).write())
            batch.append((name, score_seed, lvl, engraver, font, part, mei))
            index += 1
        counts = {}
        fonts = sorted({b[4] for b in batch})
        with ProcessPoolExecutor(max_workers=jobs) as pool:
            results = pool.map(_render_batch, [work] * len(fonts), fonts,
                               [[(b[6], os.path.join(work, b[0])) for b in batch if b[4] == f] for f in fonts])
            for r in results:
                counts.update(r)
        for name, score_seed, lvl, engraver, font, part, mei in batch:
            for page in range(1, min(MAX_PAGES, counts[os.path.join(work, name)]) + 1):
                if len(manifest) < pages:
                    manifest.append({"score": name, "seed": score_seed, "level": lvl, "engraver": engraver,
                                     "font": font, "split": part, "page": page,
                                     "svg": os.path.join(work, "%s-%d.svg" % (name, page))})
    tasks = [(p["score"], p["seed"], p["level"], p["svg"], p["page"], dpis, modes, out) for p in manifest]
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        for entry, files in zip(manifest, pool.map(_page_job, tasks)):
            entry["files"] = files
    for entry in manifest:
        del entry["svg"]
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump({"seed": seed, "level": level, "pages": manifest}, f, indent=1, sort_keys=True)
        f.write("\n")
    if not keep_sources:
        for name in os.listdir(work):
            if name.endswith(".svg"):
                os.remove(os.path.join(work, name))
    return manifest
