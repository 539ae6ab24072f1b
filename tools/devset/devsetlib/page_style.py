"""How a wide-level score is set on its pages: staff size, paper, part
names, composer line, and whether the page carries text and slurs. Drawn
from a random stream of its own, so that the music of a seed does not
depend on it; the staff sizes a split may use come from split.json."""
import json
import os
import random

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOLO_NAMES = ["Flute", "Oboe", "Clarinet", "Violin", "Viola", "Cello", "Trumpet", "Horn", "Bassoon", "Voice"]
COMPOSERS = ["Anna Berg", "J. Halvorsen", "Marie Lindqvist", "T. Okafor", "Paul Reinholt", "E. Sato",
             "Clara Moreau", "Ivan Petrenko"]


def space_bands(part, path=None):
    """The staff-space bands (millimetres) a split's scores are drawn from:
    the whole range for the evaluation split, the range without its
    held-out band for training."""
    with open(path or os.path.join(HERE, "split.json")) as f:
        split = json.load(f)
    low, high = split["space_mm"]
    if part == "eval":
        return [(low, high)]
    cut_low, cut_high = split["held_out_space_mm"]
    return [(low, cut_low), (cut_high, high)]


def draw_style(score, seed, part, force=None):
    """force: settings that override the drawn ones: space_mm, and names
    (True: every part named, text printed)."""
    force = force or {}
    r = random.Random("style-%d" % seed)
    bands = space_bands(part)
    widths = [b[1] - b[0] for b in bands]
    pick = r.uniform(0, sum(widths))
    for (low, high), width in zip(bands, widths):
        if pick <= width:
            break
        pick -= width
    score.space_mm = round(low + min(pick, width), 3)
    score.paper = r.choice(["a4", "letter"])
    score.text = r.random() < 0.8 or bool(force.get("names"))
    score.slurs = r.random() < 0.75
    if force.get("space_mm"):
        score.space_mm = force["space_mm"]
    if not score.text:
        score.title = ""
        return
    if r.random() < 0.15:
        score.title = ""
    if r.random() < 0.7:
        score.composer = r.choice(COMPOSERS)
    if r.random() < 0.6 or force.get("names"):
        if score.layout == "grand":
            score.names = {0: "Piano"}
        else:
            score.names = dict(zip(range(1, score.staves + 1), r.sample(SOLO_NAMES, score.staves)))
