#!/usr/bin/env python3
"""Makes the program's pictures and their id table.

    make_resources.py ROWS OUTDIR MUSICFONT SANSFONT

reads the icon and cursor rows (id, folder, file), draws every file the rows
name (SVG and PNG icons, Windows cursors) under OUTDIR/files, writes the Qt
resource list OUTDIR/pictures.qrc and the C++ rows OUTDIR/ResourcePathsTable.inc.
The output depends on nothing but the inputs."""

import os
import re
import sys

sys.dont_write_bytecode = True   # the build leaves the source tree as it is
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "resources"))

from outlines import Fonts  # noqa: E402
import pictures  # noqa: E402
from dialog_pictures import dialog_pictures  # noqa: E402
from start_pictures import start_pictures  # noqa: E402
import symbols  # noqa: E402


def expand(item):
    """'1024-1025 guch_dot_{color,white}.svg' -> [(1024, name), (1025, name)]."""
    first, _, name = item.partition(" ")
    m = re.fullmatch(r"(.*)\{([^}]*)\}(.*)", name)
    if "-" in first:
        low, high = (int(v) for v in first.split("-"))
        variants = m.group(2).split(",")
        if high - low + 1 != len(variants):
            raise ValueError("range and names differ: " + item)
        return [(low + i, m.group(1) + v + m.group(3)) for i, v in enumerate(variants)]
    return [(int(first), name)]


def read_rows(path):
    rows = []           # (map, id, resource path)
    kind = folder = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, _, rest = line.partition(" ")
            if head in ("icon", "cursor", "cursor-pairs"):
                kind, folder = head, rest
                continue
            if kind == "cursor-pairs":
                ident, stem = line.split(" ", 1)
                rows.append(("cursor", int(ident), folder + stem + "_ins.cur"))
                rows.append(("cursor", int(ident) + 512, folder + stem + "_del.cur"))
            else:
                for ident, name in expand(line):
                    rows.append((kind, ident, folder + name))
    return rows


def file_of(resource):
    """':icons/x.svg' and ':/icons/x.svg' are the same file 'icons/x.svg'."""
    return resource[2:] if resource.startswith(":/") else resource[1:]


STATE = re.compile(r"(.*?)(?:_(color|white|grey|up_over|up|down|over|on|off|hidden))?(DM)?(?:_(LM|DM))?")

OTHER_CURSORS = {
    "Paste": "pointer:P", "Shape": "pointer:", "PBSelect": "pointer:", "GRCT": "pointer:#",
    "MidiShuttle": "pointer:>", "cursor1": "pointer:", "hand1": "hand:", "hand2": "hand:",
    "BUT_D": "pointer:D", "BUT_X": "pointer:x", "BUT_T1": "pointer:1", "BUT_T2": "pointer:2",
    "SelBmp": "pointer:", "SArrows": "pointer:", "DelAny": "pointer:x", "Zoom": "zoom:",
    "SHIF": "pointer:", "ZoomVert": "zoom:", "ZoomHorz": "zoom:", "HidSym": "pointer:H",
    "ProgramChange": "pointer:PC", "id_ins1_": "pointer:",
}


# Slider tracks, drawn to be stretched; the value says whether the track
# marks its centre.
SLIDER_TRACKS = {"faderBar": True, "faderBarMeasure": False}


def icon_parts(name):
    stem, state, dark_state, mode = STATE.fullmatch(name).groups()
    dark = bool(dark_state) or mode == "DM" or stem.endswith("DM")
    if stem.endswith("DM"):
        stem = stem[:-2]
    if state == "up_over":
        state = "over"
    return stem, state or "plain", dark


def icon_key(folder, stem):
    if "/palettes/" in folder and folder.rstrip("/") != ":/icons/palettes":
        key = symbols.palette_symbol(stem)
        if key is None:
            raise ValueError("no symbol for palette icon " + stem)
        return key, True
    return pictures.button_key(stem), False


def cursor_key(name):
    m = re.fullmatch(r"(.*?)_(ins|del)(UP|DOWN|\d)?", name)
    stem, mark = (m.group(1), m.group(2)) if m else (name, "")
    key = OTHER_CURSORS.get(stem) or symbols.cursor_stem_symbol(stem)
    if key is None:
        raise ValueError("no symbol for cursor " + name)
    return key, mark


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    rows_path, out_dir, music_font, sans_font = sys.argv[1:5]
    fonts = Fonts(music_font, sans_font)
    rows = read_rows(rows_path)
    files = {}
    for kind, _ident, resource in rows:
        files.setdefault(file_of(resource), kind)

    pictures_cache = {}

    def picture(key, staffless=False):
        if (key, staffless) not in pictures_cache:
            pictures_cache[key, staffless] = pictures.picture_for(fonts, key, staffless)
        return pictures_cache[key, staffless]

    for rel, kind in sorted(files.items()):
        folder, name = os.path.split(rel)
        base, ext = os.path.splitext(name)
        target = os.path.join(out_dir, "files", rel)
        if kind == "cursor":
            key, mark = cursor_key(base)
            write(target, pictures.cursor_file(picture(key, True), mark))
            continue
        stem, state, dark = icon_parts(base)
        key, palette = icon_key(":/" + folder + "/", stem)
        large = palette and stem.endswith("_ls")
        # A check box shows its tick only when it is checked.
        if key == "shape:option" and state != "on":
            key = "shape:box"
        if stem in SLIDER_TRACKS and ext.lower() == ".svg":
            write(target, pictures.track_svg(state, dark, SLIDER_TRACKS[stem]))
        elif ext.lower() == ".svg":
            write(target, pictures.icon_svg(picture(key), state, dark, large or not palette))
        else:
            write(target, pictures.icon_png(picture(key), state, dark, large or not palette))

    # The start windows' and the dialogs' pictures are found by path, not by id.
    for rel, data in {**start_pictures(fonts), **dialog_pictures()}.items():
        write(os.path.join(out_dir, "files", rel), data)
        files[rel] = "picture"

    entries = "\n".join(f'    <file alias="{rel}">files/{rel}</file>' for rel in sorted(files))
    write(os.path.join(out_dir, "pictures.qrc"),
          '<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/">\n' + entries
          + '\n    <file alias="fonts/Lirato12.ttf">files/fonts/Lirato12.ttf</file>'
          + '\n    <file alias="fonts/Lirato12-OFL.txt">files/fonts/Lirato12-OFL.txt</file>'
          + "\n</qresource>\n</RCC>\n")
    table = ["// Made by scripts/make_resources.py: one row per id (map, id, path)."]
    table += [f"{{{0 if kind == 'icon' else 1}, {ident}, {c_string(resource)}}}," for kind, ident, resource in rows]
    write(os.path.join(out_dir, "ResourcePathsTable.inc"), "\n".join(table) + "\n")


if __name__ == "__main__":
    main()
