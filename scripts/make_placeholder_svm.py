#!/usr/bin/env python3
"""Writes the character tree's tables that are still placeholders.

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
2k + 1) accepted feature values, and in row 132 the features' maxima.

Placeholder models have two seeded random support vectors per node; every
leaf's offset rho is so large that its decision is never positive, so the
placeholder tree rejects every glyph. The placeholder range table accepts
every value. Both let the recognizer run; they recognize nothing.
"""
import hashlib
import json
import os
import random
import re
import struct
import sys

PLACEHOLDER = 'placeholder'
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


def table_bytes(entry, nodes):
    if entry['name'] == 'models':
        return models_bytes(nodes, entry['seed'])
    if entry['name'] == 'ranges':
        return ranges_bytes()
    sys.exit(f"unknown table {entry['name']}")


def check_committed(path, entry):
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError as error:
        sys.exit(f"{entry['file']}: trained table not readable: {error}")
    digest = hashlib.sha256(data).hexdigest()
    if digest != entry['sha256'] or len(data) != entry['bytes']:
        sys.exit(f"{entry['file']}: committed table hashes to {digest}, manifest says {entry['sha256']}")


def main(argv):
    update = len(argv) > 0 and argv[0] == '--update'
    if update:
        argv = argv[1:]
    if len(argv) != 3:
        sys.exit(__doc__)
    manifest_path, catalogue_path, out_dir = argv
    with open(manifest_path, encoding='utf-8') as f:
        manifest = json.load(f)
    nodes = read_catalogue(catalogue_path)
    os.makedirs(out_dir, exist_ok=True)
    resources = os.path.dirname(os.path.abspath(manifest_path))
    for entry in manifest['tables']:
        if not entry['made'].startswith(PLACEHOLDER):
            if not update:
                check_committed(os.path.join(resources, entry['file']), entry)
            continue
        data = table_bytes(entry, nodes)
        digest = hashlib.sha256(data).hexdigest()
        if update:
            entry['sha256'] = digest
            entry['bytes'] = len(data)
        elif digest != entry['sha256']:
            sys.exit(f"{entry['file']}: made {digest}, manifest says {entry['sha256']}")
        path = os.path.join(out_dir, entry['file'])
        tmp = path + '.tmp'
        with open(tmp, 'wb') as f:
            f.write(data)
        os.replace(tmp, path)
    if update:
        with open(manifest_path, 'w', encoding='utf-8') as f:
            json.dump(manifest, f, indent=2)
            f.write('\n')
    else:
        with open(os.path.join(out_dir, 'checked'), 'w', encoding='utf-8') as f:
            f.write('tables match the manifest\n')


if __name__ == '__main__':
    main(sys.argv[1:])
