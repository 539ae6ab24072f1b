"""One command makes the set: scores, engraving, page images and truth."""
from concurrent.futures import ProcessPoolExecutor
import json
import os

from .engrave import render_batch
from .lily_pages import read_lily_page
from .lily_writer import LilyWriter
from .mei_writer import MeiWriter
from .model import ScoreGenerator, measure_event_ids
from .raster import bilevel_cut, page_pixels, rasterise, save_tiff, to_bilevel
from .truth import TruthBuilder, dump
from .verovio_pages import read_verovio_page

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_PAGES = 4


def load_split(path=None, only=None):
    """(pair, split) of every engraver-font pair, or of one split's only."""
    with open(path or os.path.join(HERE, "split.json")) as f:
        split = json.load(f)
    pairs = [(tuple(p), "train") for p in split["train"]] + [(tuple(p), "eval") for p in split["eval"]]
    return [p for p in pairs if only in (None, p[1])]


def score_level(level, index):
    if level == "mixed":
        return "basic" if index % 3 == 0 else "full"
    return level


def _page_job(task):
    name, score_seed, level, part, engraver, svg_path, page, dpis, modes, out, force = task
    score = ScoreGenerator(score_seed, level, part, force).generate()
    ids = measure_event_ids(score) if engraver == "lilypond" else None
    builder = TruthBuilder(score)
    with open(svg_path) as f:
        svg = f.read()
    files = []
    for dpi in dpis:
        size = page_pixels(dpi, score.paper)
        grey = rasterise(svg, dpi, score.paper)
        if engraver == "lilypond":
            try:
                geo = read_lily_page(svg, size, score.staves, ids,
                                     [m.index for m in score.measures if m.repeat_start],
                                     [m.index for m in score.measures if m.repeat_end])
            except ValueError as error:
                raise ValueError("%s page %d: %s" % (name, page, error)) from None
        else:
            geo = read_verovio_page(svg, size)
        truth = builder.page(geo, page, dpi, size)
        base = "%s-p%d-%d" % (name, page, dpi)
        with open(os.path.join(out, base + ".json"), "w") as f:
            f.write(dump(truth))
        files.append(base + ".json")
        if "grey" in modes:
            save_tiff(grey, os.path.join(out, base + "-grey.tif"), dpi)
            files.append(base + "-grey.tif")
        if "bw" in modes:
            save_tiff(to_bilevel(grey, bilevel_cut(level, dpi)), os.path.join(out, base + "-bw.tif"), dpi)
            files.append(base + "-bw.tif")
    return files


def generate(out, seed, pages, level="mixed", dpis=(150, 300, 600), modes=("bw", "grey"), jobs=4,
             split_path=None, keep_sources=False, only=None, force=None):
    """only: "train" or "eval" deals the scores to that split's pairs alone;
    force: page settings the wide level's scores take instead of drawn ones
    (page_style.draw_style)."""
    pairs = load_split(split_path, only)
    # Absolute from here on: the engravers run in other working folders.
    out = os.path.abspath(out)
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
            # The "staves" scores sort after the others in a folder that holds both.
            name = "%s%05d-%s-%s" % ({"staves": "t", "wide": "w"}.get(lvl, "s"), index, engraver, font.lower())
            score = ScoreGenerator(score_seed, lvl, part, force).generate()
            source = os.path.join(work, name + (".ly" if engraver == "lilypond" else ".mei"))
            with open(source, "w") as f:
                f.write(LilyWriter(score).write() if engraver == "lilypond" else MeiWriter(score).write())
            batch.append((name, score_seed, lvl, engraver, font, part, source, score))
            index += 1
        # One engraver run per pair, LilyPond's split over the workers.
        groups = []
        for pair in sorted({(b[3], b[4]) for b in batch}):
            members = [(b[6], os.path.join(work, b[0])) for b in batch if (b[3], b[4]) == pair]
            ways = jobs if pair[0] == "lilypond" else 1
            groups += [(pair, members[k::ways]) for k in range(ways) if members[k::ways]]
        counts = {}
        with ProcessPoolExecutor(max_workers=jobs) as pool:
            for r in pool.map(render_batch, [work] * len(groups), [g[0][0] for g in groups],
                              [g[0][1] for g in groups], [g[1] for g in groups]):
                counts.update(r)
        for name, score_seed, lvl, engraver, font, part, mei, score in batch:
            for page in range(1, min(MAX_PAGES, counts[os.path.join(work, name)]) + 1):
                if len(manifest) < pages:
                    entry = {"score": name, "seed": score_seed, "level": lvl, "engraver": engraver,
                             "font": font, "split": part, "page": page, "layout": score.layout,
                             "svg": os.path.join(work, "%s-%d.svg" % (name, page))}
                    if score.space_mm:
                        entry.update(space_mm=score.space_mm, paper=score.paper, names=bool(score.names),
                                     text=score.text, slurs=score.slurs)
                    manifest.append(entry)
    tasks = [(p["score"], p["seed"], p["level"], p["split"], p["engraver"], p["svg"], p["page"], dpis, modes, out,
              force) for p in manifest]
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
