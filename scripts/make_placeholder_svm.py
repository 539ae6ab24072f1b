#!/usr/bin/env python3
"""Writes the glyph models' tables that are still placeholders.

Usage:
  make_placeholder_svm.py MANIFEST.json CATALOGUE.inc OUTPUT_FOLDER
      writes every table the manifest marks as a placeholder into the folder,
      checks every trained table committed next to the manifest, and stops
      with an error when a table does not hash to its manifest entry; then
      writes OUTPUT_FOLDER/checked;
  make_placeholder_svm.py --update MANIFEST.json CATALOGUE.inc OUTPUT_FOLDER
      the same, but writes the hashes it finds into the manifest instead.

The models table holds, per catalogue node in catalogue order, packed and
little-endian: int32 l, int32 label[2], int32 nSV[2], double rho, l rows of
183 double support vectors, l double coefficients. The range table holds
133 rows of 183 int32: per class k the lowest (row 2k) and highest (row
2k + 1) accepted feature values, and in row 132 the features' maxima. The
italic model holds 182 scale factors, 182 offsets, 182 weights and the
constant, doubles. A three-class table (grace notes, jump signs) holds 183
scale factors, 183 offsets and 183 rows of three weights, doubles.

Placeholder models have two seeded random support vectors per node; every
leaf's offset rho is so large that its decision is never positive, so the
placeholder tree rejects every glyph. The placeholder range table accepts
every value; placeholder three-class tables answer "none" for every
glyph. They let the recognizers run; they recognize nothing.
"""
import random
import re
import struct
import sys

import placeholder_tables

FEATURES = 183


def feature_maxima():
    runs = [64, 64, 91, 91]
    maxima = [99] + runs + [runs[(i - 5) % 4] for i in range(5, 69)]
    maxima += [100] * (117 - 69) + [2048, 2048] + [64] * (FEATURES - 119)
    assert len(maxima) == FEATURES
    return maxima


def read_catalogue(path):
    pattern = re.compile(r'JX_SVM_NODE\("(\w+)", "([^"]*)", "([^"]*)", (\d+), (\d+), (\d+), (\d+)\)')
    nodes = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            m = pattern.match(line)
            if m:
                nodes.append({'name': m.group(1), 'leaf': not m.group(2).startswith('CSVM'),
                              'labels': (int(m.group(6)), int(m.group(7)))})
    if len(nodes) != 133:
        sys.exit(f'{path}: {len(nodes)} nodes, expected 133')
    return nodes


def models_bytes(nodes, seed):
    rng = random.Random(seed)
    maxima = feature_maxima()
    out = bytearray()
    for node in nodes:
        l = 2
        rho = 1e12 if node['leaf'] else 0.0
        out += struct.pack('<5i', l, node['labels'][0], node['labels'][1], 1, 1)
        out += struct.pack('<d', rho)
        for _ in range(l):
            out += struct.pack(f'<{FEATURES}d', *(rng.uniform(0, m) for m in maxima))
        out += struct.pack(f'<{l}d', *(rng.uniform(-1, 1) for _ in range(l)))
    return bytes(out)


def ranges_bytes():
    maxima = feature_maxima()
    rows = []
    for _ in range(66):
        rows.append([0] * FEATURES)
        rows.append(maxima)
    rows.append(maxima)
    return b''.join(struct.pack(f'<{FEATURES}i', *row) for row in rows)


def linear_bytes():
    # Scale 0 and offset 1 on feature 0 (always 10 on the older picture) and
    # every weight 0: each class scores minus its bias, which leaves "none"
    # the only class above 0 in both variants.
    scale = [0.0] * FEATURES
    offset = [1.0] + [0.0] * (FEATURES - 1)
    weights = [0.0] * (3 * FEATURES)
    return struct.pack(f'<{5 * FEATURES}d', *(scale + offset + weights))


def table_bytes(entry, paths):
    if entry['name'] == 'models':
        return models_bytes(read_catalogue(paths[0]), entry['seed'])
    if entry['name'] == 'ranges':
        return ranges_bytes()
    if entry['name'] in ('grace-note', 'jump-sign'):
        return linear_bytes()
    sys.exit(f"unknown table {entry['name']}")


def main(argv):
    placeholder_tables.run(__doc__, argv, 1, table_bytes)


if __name__ == '__main__':
    main(sys.argv[1:])
