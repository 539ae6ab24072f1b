#!/usr/bin/env python3
"""Puts the trained glyph models into the program's resources.

    write_glyph_manifest.py MANIFEST.json OUT_FOLDER TOOL_COMMIT

OUT_FOLDER holds what `melvane-train glyphs` wrote. The tree's models, its
range table and the italic model are copied beside the manifest and their
entries rewritten (hash, size, seed, faces, sample counts, held-out figures);
the held-out glyph sample goes to the program's tests.
"""
import hashlib
import json
import os
import shutil
import sys

TABLES = {'models': 'svm-models.bin', 'ranges': 'svm-ranges.bin', 'italic': 'italic-model.bin'}
MADE = {
    'models': 'trained: one linear two-class machine per node (libsvm, linear kernel, support vectors kept)',
    'ranges': 'trained: per class the lowest and highest feature values over the training glyphs, widened',
    'italic': 'trained: roman against italic cuts, a linear machine on standardised features',
}


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    manifest_path, out_dir, tool_commit = argv
    resources = os.path.dirname(os.path.abspath(manifest_path))
    repo = os.path.abspath(os.path.join(resources, '..', '..', '..', '..'))
    with open(os.path.join(out_dir, 'glyphs.json'), encoding='utf-8') as f:
        stats = json.load(f)
    with open(manifest_path, encoding='utf-8') as f:
        manifest = json.load(f)
    entries = {entry['name']: entry for entry in manifest['tables']}
    for name, file in TABLES.items():
        with open(os.path.join(out_dir, file), 'rb') as f:
            data = f.read()
        shutil.copyfile(os.path.join(out_dir, file), os.path.join(resources, file))
        entry = entries.get(name)
        if entry is None:
            entry = {'name': name, 'file': file}
            manifest['tables'].append(entry)
        entry.update({
            'made': MADE[name],
            'seed': stats['seed'],
            'sha256': hashlib.sha256(data).hexdigest(),
            'bytes': len(data),
            'faces': stats['faces'],
            'samples': stats['counts'],
            'held_out': stats['figures']['held_out'],
            'tool_commit': tool_commit,
        })
        if name == 'models':
            entry['support_vectors'] = stats['support_vectors']
    with open(manifest_path, 'w', encoding='utf-8') as f:
        json.dump(manifest, f, indent=2)
        f.write('\n')
    shutil.copyfile(os.path.join(out_dir, 'heldout-glyphs.txt'),
                    os.path.join(repo, 'Tests', 'Recognition', 'Glyphs', 'heldout-glyphs.txt'))


if __name__ == '__main__':
    main(sys.argv[1:])
