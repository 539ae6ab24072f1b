#!/usr/bin/env python3
"""Writes the glyph models' tables that are still placeholders.

Usage:
  make_placeholder_svm.py MANIFEST.json OUTPUT_FOLDER
      writes every table the manifest marks as a placeholder into the folder,
      checks every trained table committed next to the manifest, and stops
      with an error when a table does not hash to its manifest entry; then
      writes OUTPUT_FOLDER/checked;
  make_placeholder_svm.py --update MANIFEST.json OUTPUT_FOLDER
      the same, but writes the hashes it finds into the manifest instead.

The trained tables (the character tree's models and range table, the italic
model and the two three-class tables) are written by tools/training/train_glyphs.sh. A three-class table
(grace notes, jump signs) holds 183 scale factors, 183 offsets and 183 rows
of three weights, little-endian doubles; its placeholder answers "none" for
every glyph.
"""
import struct
import sys

import placeholder_tables

FEATURES = 183


def linear_bytes():
    # Scale 0 and offset 1 on feature 0 (always 10 on the older picture) and
    # every weight 0: each class scores minus its bias, which leaves "none"
    # the only class above 0 in both variants.
    scale = [0.0] * FEATURES
    offset = [1.0] + [0.0] * (FEATURES - 1)
    weights = [0.0] * (3 * FEATURES)
    return struct.pack(f'<{5 * FEATURES}d', *(scale + offset + weights))


def table_bytes(entry, _):
    if entry['name'] in ('grace-note', 'jump-sign'):
        return linear_bytes()
    sys.exit(f"{entry['name']}: no placeholder is made for this table")


def main(argv):
    placeholder_tables.run(__doc__, argv, 0, table_bytes)


if __name__ == '__main__':
    main(sys.argv[1:])
