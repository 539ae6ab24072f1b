#!/usr/bin/env python3
"""Puts trained weight tables into the program's resources and the manifest.

Usage:
  write_manifest.py MANIFEST.json OUT_DIR SPLIT.json DEVSET_SEED DEVSET_PAGES TOOL_COMMIT

For every NET.json (the trainer's figures) in OUT_DIR whose held-out accuracy
and held-out balanced accuracy both reach FLOOR, NET.net is copied next to the
manifest and its entry records the SHA-256, the tool commit, the seeds, the
engraver-font pairs, the crop counts and the held-out figures. A net below the
floor, or not trained, keeps its placeholder and the entry says why. The
quick test's crop sample (NET.sample) goes to Tests/Recognition/vantor/crops.

A net trained on the recognizer's own crops as well (train_all.sh
--own-crops) has NET.phases/ beside its figures: the table committed before
and the new one, each measured on the crops cut at the truth and on the
dumped ones. The new table is taken only when its held-out accuracy on the
crops cut at the truth, plain and class-balanced, is at most a point below
the old one's; the entry records both phases.
"""
import hashlib
import json
import os
import shutil
import sys

FLOOR = 0.80
# How far the held-out accuracy on the truth's crops may fall when a table
# is retrained on the recognizer's own crops as well.
MAX_FALL = 0.01
# Why a net is not trained yet.
NOT_TRAINED = {}
NO_REASON = 'no crops cut for it'
# Codes without a meaning of their own that a net learns as catch-all
# classes, and what each gathers (tools/training/MusicWindows.cpp).
CATCH_ALL = {
    'musicalSymbolsNet': {
        '98': 'G clef', '99': 'F clef', '100': 'C clef', '101': 'percussion clef', '102': 'segno',
        '103': 'coda', '104': 'accent', '105': 'marcato', '106': 'tenuto', '107': 'staccatissimo',
        '108': 'dynamic letters', '109': 'trill sign', '110': 'multi-measure rest', '111': 'arpeggio',
        '133': 'tuplet number',
    },
}
# What the nets without a reject class learn as "none" (all outputs -1).
NONE_CROPS = {
    'musicalSymbolsNet': 'note heads with stems and flags, beams, ties, slurs, barlines, endings, key signatures, '
                         'unions of neighbouring symbols, random boxes on and around the staves',
    'all': 'unions of two and three neighbouring characters of a drawn text line',
    'digitRecognitionNet': 'unions of two and three neighbouring digits of a drawn number',
}


def read_phases(out_dir, name):
    """{table: {crops: figures}} of a net retrained on its own crops, or None."""
    folder = os.path.join(out_dir, name + '.phases')
    if not os.path.isdir(folder):
        return None
    phases = {}
    for table in ('committed', 'new'):
        for crops in ('truth', 'own'):
            with open(os.path.join(folder, f'{table}-{crops}.json'), encoding='utf-8') as f:
                stats = json.load(f)
            phases.setdefault(table, {})[crops] = {
                'held_out_crops': stats['held_out_count'],
                'held_out_accuracy': round(stats['held_out_accuracy'], 4),
                'held_out_balanced_accuracy': round(stats['held_out_balanced_accuracy'], 4),
            }
    return phases


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    manifest_path, out_dir, split_path, devset_seed, devset_pages, tool_commit = argv
    resources = os.path.dirname(os.path.abspath(manifest_path))
    repo = os.path.abspath(os.path.join(resources, '..', '..', '..', '..'))
    samples = os.path.join(repo, 'Tests', 'Recognition', 'vantor', 'crops')
    os.makedirs(samples, exist_ok=True)
    with open(manifest_path, encoding='utf-8') as f:
        manifest = json.load(f)
    with open(split_path, encoding='utf-8') as f:
        split = json.load(f)
    held_out = split['held_out']
    pairs = {
        'train': split['train'],
        'validation': [p for p in split['eval'] if p != held_out],
        'held_out': [held_out],
    }
    # Every table is checked before any file is copied: a run that stops on
    # a bad table leaves the resources as the manifest describes them.
    copies = []
    for entry in manifest['tables']:
        name = entry['name']
        stats_path = os.path.join(out_dir, name + '.json')
        if not os.path.exists(stats_path):
            if entry['made'].startswith('placeholder'):
                entry['training'] = 'not trained yet: ' + NOT_TRAINED.get(name, NO_REASON)
            continue
        with open(stats_path, encoding='utf-8') as f:
            stats = json.load(f)
        accuracy = stats['held_out_accuracy']
        balanced = stats['held_out_balanced_accuracy']
        if min(accuracy, balanced) < FLOOR:
            print(f'{name}: held-out accuracy {accuracy:.4f} (balanced {balanced:.4f}) '
                  f'is below {FLOOR}; keeping the table it has')
            if entry['made'].startswith('placeholder'):
                entry['training'] = (f'trained to held-out accuracy {accuracy:.4f} (balanced {balanced:.4f}), '
                                     f'below the floor of {FLOOR}; placeholder kept')
            continue
        phases = read_phases(out_dir, name)
        if phases is not None:
            fallen = [f'{figure} from {phases["committed"]["truth"][figure]:.4f} to {phases["new"]["truth"][figure]:.4f}'
                      for figure in ('held_out_accuracy', 'held_out_balanced_accuracy')
                      if phases['new']['truth'][figure] < phases['committed']['truth'][figure] - MAX_FALL]
            if fallen:
                print(f'{name}: on the truth\'s crops {", ".join(fallen)}; keeping the table it has')
                continue
        table = os.path.join(out_dir, name + '.net')
        with open(table, 'rb') as f:
            data = f.read()
        if len(data) != 4 * entry['floats']:
            sys.exit(f'{table}: {len(data) // 4} floats, the net declares {entry["floats"]}')
        sample = os.path.join(out_dir, name + '.sample')
        if not os.path.exists(sample):
            sys.exit(f'{sample}: the quick test\'s crop sample is missing')
        copies.append((table, os.path.join(resources, entry['file'])))
        copies.append((sample, os.path.join(samples, name + '.crops')))
        for key in ('seed', 'training'):
            entry.pop(key, None)
        entry.update({
            'made': 'trained: tools/training (melvane-train) on '
                    + ('drawn text lines' if 'faces' in stats else 'the development set'),
            'sha256': hashlib.sha256(data).hexdigest(),
            'tool_commit': tool_commit,
            'devset_seed': int(devset_seed),
            'devset_pages': int(devset_pages),
            'train_seed': stats['seed'],
            # Drawn text has faces where the pages have engraver-font pairs.
            'pairs': stats.get('faces', pairs),
            'counts': stats['counts'],
            'epochs': stats['epochs'],
            'held_out_accuracy': round(accuracy, 4),
            'held_out_balanced_accuracy': round(balanced, 4),
            'held_out_confusion': stats['held_out_confusion'],
        })
        if 'faces' in stats:
            # Drawn text lines: no development pages behind them.
            del entry['devset_seed'], entry['devset_pages']
        if phases is not None:
            # Phase A: crops cut at the truth's boxes; phase B: those and the
            # crops the recognizer's passes asked the net about.
            entry['made'] += ", the truth's crops and the recognizer's own"
            entry['phases'] = {'before': phases['committed'], 'after': phases['new']}
        else:
            entry.pop('phases', None)
        if name in CATCH_ALL:
            entry['catch_all'] = CATCH_ALL[name]
        if name in NONE_CROPS:
            entry['none'] = NONE_CROPS[name]
        print(f'{name}: trained table taken, held-out accuracy {accuracy:.4f}')
    for source, target in copies:
        shutil.copyfile(source, target)
    tmp = manifest_path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        json.dump(manifest, f, indent=2)
        f.write('\n')
    os.replace(tmp, manifest_path)


if __name__ == '__main__':
    main(sys.argv[1:])
