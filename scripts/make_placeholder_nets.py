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
import random
import sys

import placeholder_tables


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


def main(argv):
    placeholder_tables.run(__doc__, argv, 0, lambda entry, _: table_bytes(entry['classes'], entry['seed']),
                           size_key='floats', unit=4)


if __name__ == '__main__':
    main(sys.argv[1:])
