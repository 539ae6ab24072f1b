#!/usr/bin/env python3
"""Puts the trained glyph models into the program's resources.

    write_glyph_manifest.py MANIFEST.json OUT_FOLDER TOOL_COMMIT

OUT_FOLDER holds what `melvane-train glyphs` and `melvane-train three-class`
wrote (either or both). The tree's models, its range table, the italic model
and the two three-class tables are copied beside the manifest and their
entries rewritten (hash, size, seed, faces or pages, sample counts, held-out
figures); the held-out samples go to the program's tests.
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
THREE_CLASS = {'grace-note': 'trained: min-max scaled features, linear machines (libsvm) on cuts left of '
                             'stems of the development pages; the fixed biases moved through feature 0',
               'jump-sign': 'trained: min-max scaled features, one linear machine (libsvm) per class against '
                            'the others on segno, coda and other ink boxes of the development pages; the '
                            'fixed biases moved through feature 0'}
PAGES = {'seed': 46, 'pages': 160, 'split': 'tools/devset/split.json'}


def entry_for(manifest, name, file):
    for entry in manifest['tables']:
        if entry['name'] == name:
            return entry
    entry = {'name': name, 'file': file}
    manifest['tables'].append(entry)
    return entry


def wait_copy(source, target, copies):
    """A file checked now and copied once every file has been checked."""
    if not os.path.isfile(source):
        sys.exit(f'{source}: missing')
    copies.append((source, target))


def copy_table(out_dir, resources, file, copies):
    """The table's hash and size; its copy into the resources waits."""
    wait_copy(os.path.join(out_dir, file), os.path.join(resources, file), copies)
    with open(os.path.join(out_dir, file), 'rb') as f:
        data = f.read()
    return {'sha256': hashlib.sha256(data).hexdigest(), 'bytes': len(data)}


def write_tree_tables(manifest, out_dir, resources, tests, tool_commit, copies):
    with open(os.path.join(out_dir, 'glyphs.json'), encoding='utf-8') as f:
        stats = json.load(f)
    for name, file in TABLES.items():
        entry = entry_for(manifest, name, file)
        entry.update({'made': MADE[name], 'seed': stats['seed']})
        entry.update(copy_table(out_dir, resources, file, copies))
        entry.update({
            'faces': stats['faces'],
            'samples': stats['counts'],
            'held_out': stats['figures']['held_out'],
            'tool_commit': tool_commit,
        })
        if name == 'models':
            entry['support_vectors'] = stats['support_vectors']
    wait_copy(os.path.join(out_dir, 'heldout-glyphs.txt'), os.path.join(tests, 'heldout-glyphs.txt'), copies)


def write_three_class_tables(manifest, out_dir, resources, tests, tool_commit, copies):
    with open(os.path.join(out_dir, 'three-class.json'), encoding='utf-8') as f:
        stats = json.load(f)
    for name, made in THREE_CLASS.items():
        figures = stats[name]
        entry = entry_for(manifest, name, f'{name}-model.bin')
        entry.update({'made': made, 'seed': stats['seed']})
        entry.update(copy_table(out_dir, resources, f'{name}-model.bin', copies))
        entry.update({
            'pages': dict(PAGES, read=stats['pages']),
            'samples': figures['samples'],
            'validation': figures['validation'],
            'held_out': figures['held_out'],
            'training_seconds': round(figures['training_seconds'], 1),
            'tool_commit': tool_commit,
        })
        wait_copy(os.path.join(out_dir, f'{name}-glyphs.txt'), os.path.join(tests, f'{name}-glyphs.txt'), copies)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    manifest_path, out_dir, tool_commit = argv
    resources = os.path.dirname(os.path.abspath(manifest_path))
    repo = os.path.abspath(os.path.join(resources, '..', '..', '..', '..'))
    tests = os.path.join(repo, 'Tests', 'Recognition', 'Glyphs')
    with open(manifest_path, encoding='utf-8') as f:
        manifest = json.load(f)
    # Every table is read before any is copied: a run that stops on a
    # missing file leaves the resources as the manifest describes them.
    copies = []
    if os.path.exists(os.path.join(out_dir, 'glyphs.json')):
        write_tree_tables(manifest, out_dir, resources, tests, tool_commit, copies)
    if os.path.exists(os.path.join(out_dir, 'three-class.json')):
        write_three_class_tables(manifest, out_dir, resources, tests, tool_commit, copies)
    for source, target in copies:
        shutil.copyfile(source, target)
    tmp = manifest_path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        json.dump(manifest, f, indent=2)
        f.write('\n')
    os.replace(tmp, manifest_path)


if __name__ == '__main__':
    main(sys.argv[1:])
