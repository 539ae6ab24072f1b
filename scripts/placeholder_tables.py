"""The shared run of the placeholder-table scripts.

A manifest lists tables; a table whose 'made' starts with 'placeholder' is
written from its seed at build time, any other is committed beside the
manifest and checked against its hash. With --update the hashes found are
written into the manifest instead of checked.
"""
import hashlib
import json
import os
import sys

PLACEHOLDER = 'placeholder'


def _check_committed(path, entry, size_key, unit):
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError as error:
        sys.exit(f"{entry['file']}: trained table not readable: {error}")
    digest = hashlib.sha256(data).hexdigest()
    if digest != entry['sha256'] or len(data) != unit * entry[size_key]:
        sys.exit(f"{entry['file']}: committed table hashes to {digest}, manifest says {entry['sha256']}")


def _write(path, data):
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def run(doc, argv, inputs, make_table, size_key='bytes', unit=1):
    """Runs a script whose arguments are MANIFEST.json, `inputs` more paths
    and OUTPUT_FOLDER. make_table(entry, paths) returns a placeholder's bytes,
    paths being the extra input paths; a table's size is kept in the entry's
    size_key, in units of `unit` bytes."""
    update = len(argv) > 0 and argv[0] == '--update'
    if update:
        argv = argv[1:]
    if len(argv) != 2 + inputs:
        sys.exit(doc)
    manifest_path, out_dir = argv[0], argv[-1]
    extra = argv[1:-1]
    with open(manifest_path, encoding='utf-8') as f:
        manifest = json.load(f)
    os.makedirs(out_dir, exist_ok=True)
    resources = os.path.dirname(os.path.abspath(manifest_path))
    for entry in manifest['tables']:
        if not entry['made'].startswith(PLACEHOLDER):
            if not update:
                _check_committed(os.path.join(resources, entry['file']), entry, size_key, unit)
            continue
        data = make_table(entry, extra)
        digest = hashlib.sha256(data).hexdigest()
        if update:
            entry['sha256'] = digest
            entry[size_key] = len(data) // unit
        elif digest != entry['sha256']:
            sys.exit(f"{entry['file']}: made {digest}, manifest says {entry['sha256']}")
        _write(os.path.join(out_dir, entry['file']), data)
    if update:
        with open(manifest_path, 'w', encoding='utf-8') as f:
            json.dump(manifest, f, indent=2)
            f.write('\n')
    else:
        with open(os.path.join(out_dir, 'checked'), 'w', encoding='utf-8') as f:
            f.write('tables match the manifest\n')
