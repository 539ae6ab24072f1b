#!/usr/bin/python3
"""End-to-end check of melvane-recognize from outside: a page of the
development set as a score file the render tool draws, its crop dump, three
pages in one TIFF file as one MusicXML score valid against the committed
schema, a two-page PDF as two pages, and the exits and messages of bad input
with no output left behind.

check_recognize.py TOOL RENDER SUBSET SCHEMA_DIR PDF WORKDIR"""
import collections
import json
import os
import shutil
import struct
import subprocess
import sys

tool, render, subset, schema, pdf, work = sys.argv[1:7]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []
PAGES = ["s00000-verovio-leipzig-p1-300", "s00003-verovio-leland-p1-300", "s00006-verovio-leipzig-p1-300"]


def path(name):
    return os.path.join(work, name)


def recognize(*args):
    return subprocess.run([tool] + list(args) + ["--threads", "2"], capture_output=True, text=True)


def truth_staves(name):
    with open(os.path.join(subset, name + ".json")) as f:
        return len(json.load(f)["staves"])


def read_tiff(name):
    """(little-endian IFD entries, strips) of a one-page TIFF file."""
    with open(name, "rb") as f:
        data = f.read()
    assert data[:4] == b"II*\0", name
    ifd = struct.unpack("<I", data[4:8])[0]
    entries = {}
    for i in range(struct.unpack("<H", data[ifd:ifd + 2])[0]):
        tag, kind, count, value = struct.unpack("<HHII", data[ifd + 2 + 12 * i:ifd + 14 + 12 * i])
        size = {3: 2, 4: 4, 5: 8}[kind] * count
        raw = data[value:value + size] if size > 4 else data[ifd + 10 + 12 * i:ifd + 10 + 12 * i + size]
        entries[tag] = (kind, count, raw)
    fmt = lambda tag: "<%d%s" % (entries[tag][1], "H" if entries[tag][0] == 3 else "I")
    offsets = struct.unpack(fmt(273), entries[273][2])
    counts = struct.unpack(fmt(279), entries[279][2])
    return entries, [data[o:o + c] for o, c in zip(offsets, counts)]


def write_tiff(name, pages):
    """The pages as one multi-page TIFF file, strips and tags as they were."""
    out = bytearray(b"II*\0\0\0\0\0")
    link = 4
    for entries, strips in pages:
        offsets = []
        for strip in strips:
            offsets.append(len(out))
            out += strip
        entries = dict(entries)
        entries[273] = (4, len(offsets), struct.pack("<%dI" % len(offsets), *offsets))
        blobs = {}
        for tag, (kind, count, raw) in entries.items():
            if len(raw) > 4:
                blobs[tag] = len(out)
                out += raw + (b"\0" if len(raw) % 2 else b"")
        struct.pack_into("<I", out, link, len(out))
        out += struct.pack("<H", len(entries))
        for tag in sorted(entries):
            kind, count, raw = entries[tag]
            value = struct.pack("<I", blobs[tag]) if tag in blobs else raw.ljust(4, b"\0")
            out += struct.pack("<HHI", tag, kind, count) + value
        link = len(out)
        out += b"\0\0\0\0"
    with open(name, "wb") as f:
        f.write(out)


def plain_tiff(name, width, rows, bits, pixels, dpi=0):
    """An uncompressed grey page, min-is-white, with its resolution if dpi is given."""
    tags = [(256, 3, 1, width), (257, 3, 1, rows), (258, 3, 1, bits), (259, 3, 1, 1), (262, 3, 1, 0),
            (273, 4, 1, 8), (277, 3, 1, 1), (278, 3, 1, rows), (279, 4, 1, len(pixels))]
    if dpi:
        tags += [(282, 5, 1, 0), (283, 5, 1, 0), (296, 3, 1, 2)]
    ifd = 8 + len(pixels)
    rational = ifd + 2 + 12 * len(tags) + 4
    data = b"II*\0" + struct.pack("<I", ifd) + pixels + struct.pack("<H", len(tags))
    for t, k, c, v in sorted(tags):
        value = struct.pack("<I", rational) if k == 5 else struct.pack("<H", v) + b"\0\0" if k == 3 \
            else struct.pack("<I", v)
        data += struct.pack("<HHI", t, k, c) + value
    data += b"\0\0\0\0" + (struct.pack("<II", dpi, 1) if dpi else b"")
    with open(name, "wb") as f:
        f.write(data)


def four_bit_tiff(name):
    """A 4-bit grey page of 64 by 64 pixels."""
    plain_tiff(name, 64, 64, 4, bytes([0xF0]) * (32 * 64))


def two_lines_tiff(name):
    """A 300 dpi bilevel page with two long lines and nothing else: line
    candidates, but no stave."""
    width, rows = 1200, 1600
    stride = width // 8
    pixels = bytearray(stride * rows)
    for row in (400, 401, 402, 420, 421, 422):
        pixels[row * stride + 20:row * stride + 130] = b"\xff" * 110
    plain_tiff(name, width, rows, 1, bytes(pixels), 300)


def check(label, result, code, pages=None, tokens=None):
    if result.returncode != code:
        failures.append("%s: exit %d, not %d: %s" % (label, result.returncode, code, result.stderr))
        return None
    if tokens is None:
        return None
    with open(tokens) as f:
        read = json.load(f)
    if pages is not None and [p["page"] for p in read] != list(range(1, pages + 1)):
        failures.append("%s: token pages %s" % (label, [p["page"] for p in read]))
    return read


# One page as a score file, drawn by the render tool; its staves in the tokens.
page = os.path.join(subset, PAGES[0] + "-bw.tif")
read = check("one page", recognize(page, path("one.lnf"), "--tokens", path("one.json")), 0, 1, path("one.json"))
if read and len(read[0]["staves"]) != truth_staves(PAGES[0]):
    failures.append("one page: %d staves, truth %d" % (len(read[0]["staves"]), truth_staves(PAGES[0])))
# The barlines split the systems into their measures: as many barlines on
# each stave as the truth has, the staves numbered down the page.
if read:
    bars = [(t["measure"], t["staff"], t["stave"], t["value"]) for t in read[0]["tokens"] if t["kind"] == "barline"]
    with open(os.path.join(subset, PAGES[0] + ".json")) as f:
        truth_bars = collections.Counter(t.get("stave") for t in json.load(f)["tokens"] if t["kind"] == "barline")
    if collections.Counter(b[2] for b in bars) != truth_bars or sorted(b[2] for b in bars) != [b[2] for b in bars]:
        failures.append("one page: barline tokens %s" % bars)
drawn = subprocess.run([render, path("one.lnf"), path("drawn")], capture_output=True, text=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
if drawn.returncode != 0 or not any(n.endswith(".png") for n in os.listdir(path("drawn"))):
    failures.append("the render tool did not draw the score: %s" % drawn.stderr)



def read_dump(name):
    """[(net, page label, (x, y, width, height))] of a crop dump."""
    with open(name, "rb") as f:
        data = f.read()
    assert data[:8] == b"MVDUMP01", name
    crops, at = [], 8
    while at < len(data):
        texts = []
        for _ in range(2):
            length = struct.unpack_from("<H", data, at)[0]
            texts.append(data[at + 2:at + 2 + length].decode())
            at += 2 + length
        crops.append((texts[0], texts[1], struct.unpack_from("<4i", data, at)))
        at += 16 + 29 * 29
    return crops


# The crops the nets were asked about, from a page prepared at half its
# resolution: labelled with the input file and placed in its pixels, so
# that most of the truth's note heads have a crop of the stemmed-head nets
# (asked on every stem) centred on them.
dumped = recognize(page, path("dump.lnf"), "--dpi", "150", "--crop-dump", path("one.dump"))
check("crop dump", dumped, 0)
if dumped.returncode == 0:
    crops = read_dump(path("one.dump"))
    with open(os.path.join(subset, PAGES[0] + ".json")) as f:
        truth = json.load(f)
    labels = {c[1] for c in crops}
    if labels != {os.path.basename(page)}:
        failures.append("crop dump: page labels %s" % sorted(labels))
    spacing = truth["staves"][0]["spacing"]
    heads = [((c[2][0] + c[2][2] / 2), (c[2][1] + c[2][3] / 2)) for c in crops
             if c[0] in ("stemNotesLinesNet", "stemNotesSpacesNet")]
    notes = [t["boxes"][0] for t in truth["tokens"] if t["kind"] == "note" and t.get("boxes")]
    met = sum(any(abs(x - (b[0] + b[2]) / 2) < spacing / 2 and abs(y - (b[1] + b[3]) / 2) < spacing / 2
                  for x, y in heads) for b in notes)
    if not notes or met < 0.8 * len(notes):
        failures.append("crop dump: %d of %d truth heads under a head-net crop" % (met, len(notes)))

# A page of percussion staves: its located heads are named as the truth
# names the notes there, the middle line C4 as under the alto clef. A page
# with a grace note before a chord (measure 2, upper stave): the grace note
# found beside the chord is no ordinary stem of the stave as well.
PERCUSSION, GRACE = "s00007-verovio-bravura-p1-300", "s00002-verovio-gootville-p1-300"
read = check("percussion and grace", recognize(*[os.path.join(subset, name + "-bw.tif") for name in (PERCUSSION, GRACE)],
                                               path("perc.lnf"), "--tokens", path("perc.json")), 0, 2,
             path("perc.json"))
if read:
    with open(os.path.join(subset, PERCUSSION + ".json")) as f:
        notes = [t for t in json.load(f)["tokens"] if t["kind"] == "note" and t.get("boxes")]
    named = right = 0
    for entry in (e for e in read[0].get("located", []) if e["kind"] == "head"):
        x, y = (entry["box"][0] + entry["box"][2]) / 2, (entry["box"][1] + entry["box"][3]) / 2
        under = [t for t in notes if t["boxes"][0][0] <= x <= t["boxes"][0][2] and t["boxes"][0][1] <= y <= t["boxes"][0][3]]
        if under:
            named += 1
            right += str(entry["value"]).split(" ")[0] == under[0]["pitch"][:1] + under[0]["pitch"][-1:]
    if named < 100 or right < 0.95 * named:
        failures.append("percussion: %d of %d heads named as the truth" % (right, named))
    # The grace note's stem and flag run over x 846 to 870, rows 270 to 335.
    on_grace = [e["box"] for e in read[1].get("located", [])
                if e["kind"] == "stem" and e["box"][0] <= 870 and e["box"][2] >= 846 and e["box"][1] <= 335
                and e["box"][3] >= 270]
    if on_grace:
        failures.append("grace note read as an ordinary stem: %s" % on_grace)
    # The run starts from the program's own options: "Limit to Triplets"
    # is on, and keeps the page's 5 out of the tuplets it reads. A
    # yes-or-no option given to the tool is read: turned off, the 5 is read.
    kept = sorted(t["value"] for t in read[1]["tokens"] if t["kind"] == "tuplet")
    unlimited = check("all tuplets", recognize(os.path.join(subset, GRACE + "-bw.tif"), path("tuplets.lnf"),
                                               "--tokens", path("tuplets.json"), "--option", "533=0"),
                      0, 1, path("tuplets.json"))
    if unlimited is not None:
        numbers = sorted(t["value"] for t in unlimited[0]["tokens"] if t["kind"] == "tuplet")
        if "5" not in numbers or kept != [n for n in numbers if n == "3"]:
            failures.append("limit to triplets: tuplets %s, without the option %s" % (kept, numbers))
    # The heads' dots are located where the notes' dots are drawn.
    with open(os.path.join(subset, GRACE + ".json")) as f:
        dots = [box for t in json.load(f)["tokens"] if t["kind"] == "note" for box in t.get("dots", [])]
    located = [e["box"] for e in read[1].get("located", []) if e["kind"] == "dot"]
    met = sum(any(d[0] < b[2] and b[0] < d[2] and d[1] < b[3] and b[1] < d[3] for b in located) for d in dots)
    if not dots or met < 0.9 * len(dots):
        failures.append("dots: %d of %d truth dots located" % (met, len(dots)))

# Three pages in one TIFF file: one score, one MusicXML file, valid.
write_tiff(path("three.tif"), [read_tiff(os.path.join(subset, name + "-bw.tif")) for name in PAGES])
read = check("three pages", recognize(path("three.tif"), path("three.musicxml"), "--tokens", path("three.json")), 0,
             3, path("three.json"))
if read and [len(p["staves"]) for p in read] != [truth_staves(name) for name in PAGES]:
    failures.append("three pages: staves %s" % [len(p["staves"]) for p in read])
written = sorted(n for n in os.listdir(work) if n.startswith("three") and n.endswith(".musicxml"))
if written != ["three.musicxml"]:
    failures.append("three pages wrote %s, not one score" % written)
else:
    for checks in (["--schema", os.path.join(schema, "musicxml.xsd")], ["--dtdvalid", os.path.join(schema, "partwise.dtd")]):
        valid = subprocess.run(["xmllint", "--noout", "--nonet"] + checks + [path("three.musicxml")],
                               capture_output=True, text=True,
                               env=dict(os.environ, XML_CATALOG_FILES=os.path.join(schema, "catalog.xml")))
        if valid.returncode != 0:
            failures.append("three pages: MusicXML not valid: %s" % valid.stderr[:2000])

# The two-page PDF through the converter and Ghostscript.
if shutil.which("gs"):
    read = check("PDF", recognize(pdf, path("pdf.lnf"), "--tokens", path("pdf.json")), 0, 2, path("pdf.json"))
    if read and not all(p["staves"] for p in read):
        failures.append("PDF: a page without staves")
else:
    print("Ghostscript (gs) is not installed: the PDF case is skipped")

# Bad input: its exit, its message, and nothing written.
with open(path("notes.tif"), "w") as f:
    f.write("not an image\n")
four_bit_tiff(path("grey4.tif"))
two_lines_tiff(path("lines.tif"))
with open(path("a-file"), "w") as f:
    f.write("")
cases = [("missing file", [path("absent.tif"), path("out.lnf")], 3, "absent.tif: no such file"),
         ("text named .tif", [path("notes.tif"), path("out.lnf")], 3, "not a TIFF, BMP or PDF file"),
         ("4-bit TIFF", [path("grey4.tif"), path("out.lnf")], 1, "a 4-bit page"),
         ("lines but no stave", [path("lines.tif"), path("out.lnf")], 1, "no staves were found"),
         ("unwritable output", [page, path("a-file/out.lnf")], 3, "Cannot write"),
         ("unknown option", [page, path("out.lnf"), "--fast"], 2, "Unknown option"),
         ("other output", [page, path("out.mid")], 2, ".lnf or .musicxml")]
for label, args, code, message in cases:
    result = subprocess.run([tool] + args + ["--tokens", path("out.json"), "--crop-dump", path("out.dump")],
                            capture_output=True, text=True)
    if result.returncode != code or message not in result.stderr:
        failures.append("%s: exit %d (%s), not %d with %r" % (label, result.returncode, result.stderr.strip(), code,
                                                              message))
    left = [n for n in os.listdir(work) if n.startswith("out") or n.startswith(".out")]
    if left:
        failures.append("%s left %s" % (label, left))

for line in failures:
    print(line)
sys.exit(1 if failures else 0)
