#!/usr/bin/env python3
"""Writes the symbol nets' weight tables that are still placeholders.

Usage:
  make_placeholder_nets.py MANIFEST.json OUTPUT_FOLDER
      writes every table the manifest marks as a placeholder into the folder,
      checks every trained table committed next to the manifest, and stops
      with an error when a table does not hash to its manifest entry; then
      writes OUTPUT_FOLDER/checked;
  make_placeholder_nets.py --update MANIFEST.json OUTPUT_FOLDER
      the same, but writes the hashes it finds into the manifest instead.

A table is a flat array of little-endian 32-bit floats: two convolution
blocks, then two fully connected blocks, each led by its header (see
Source/Recognition/vantor/NetShape.h). Placeholder weights are small uniform random values from
Python's Mersenne Twister seeded with the entry's seed, so every build makes
the same bytes. They let the recognizer run; they recognize nothing.
"""
import array
import hashlib
import json
import os
import random
import sys

PLACEHOLDER = 'placeholder'


def table_floats(classes, seed):
    rng = random.Random(seed)
    values = []

    def weights(count, fan_in):
        limit = 1.0 / fan_in ** 0.5
        values.extend(rng.uniform(-limit, limit) for _ in range(count))

    # Convolution blocks: header, weights (map, input map, dx, dy), biases.
    for maps, size, inputs, in_size in ((6, 13, 1, 29), (50, 5, 6, 13)):
        values.extend([maps, size, size, 5, 5, inputs, in_size, in_size, 0])
        weights(maps * inputs * 25, inputs * 25)
        weights(maps, inputs * 25)
    # Fully connected blocks: header, then per unit its weights and its bias.
    for units, inputs in ((100, 1250), (classes, 100)):
        values.extend([units, inputs, 0])
        for _ in range(units):
            weights(inputs + 1, inputs)
    expected = 132830 + 101 * classes
    if len(values) != expected:
        sys.exit(f'internal error: {len(values)} floats, expected {expected}')
    return values


def table_bytes(classes, seed):
    data = array.array('f', table_floats(classes, seed))
    if sys.byteorder != 'little':
        data.byteswap()
    return data.tobytes()


def check_committed(path, entry):
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError as error:
        sys.exit(f"{entry['file']}: trained table not readable: {error}")
    digest = hashlib.sha256(data).hexdigest()
    if digest != entry['sha256'] or len(data) != 4 * entry['floats']:
        sys.exit(f"{entry['file']}: committed table hashes to {digest}, manifest says {entry['sha256']}")


def main(argv):
    update = len(argv) > 0 and argv[0] == '--update'
    if update:
        argv = argv[1:]
    if len(argv) != 2:
        sys.exit(__doc__)
    manifest_path, out_dir = argv
    with open(manifest_path, encoding='utf-8') as f:
        manifest = json.load(f)
    os.makedirs(out_dir, exist_ok=True)
    resources = os.path.dirname(os.path.abspath(manifest_path))
    for entry in manifest['tables']:
        if not entry['made'].startswith(PLACEHOLDER):
            if not update:
                check_committed(os.path.join(resources, entry['file']), entry)
            continue
        data = table_bytes(entry['classes'], entry['seed'])
        digest = hashlib.sha256(data).hexdigest()
        if update:
            entry['sha256'] = digest
            entry['floats'] = len(data) // 4
        elif digest != entry['sha256']:
            sys.exit(f"{entry['file']}: made {digest}, manifest says {entry['sha256']}")
        path = os.path.join(out_dir, entry['file'])
        tmp = path + '.tmp'
        with open(tmp, 'wb') as f:
            f.write(data)
        os.replace(tmp, path)
    if not update:
        with open(os.path.join(out_dir, 'checked'), 'w', encoding='utf-8') as f:
            f.write('tables match the manifest\n')
    if update:
        with open(manifest_path, 'w', encoding='utf-8') as f:
            json.dump(manifest, f, indent=2)
            f.write('\n')


if __name__ == '__main__':
    main(sys.argv[1:])
