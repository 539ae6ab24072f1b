#!/usr/bin/env bash
# Checks that the sources of every library and test executable can share one
# translation unit: each target is compiled as a single unity file (syntax
# only), so two files that define the same file-local name are found whatever
# batches a later build forms.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(mktemp -d "${TMPDIR:-/tmp}/melvane-unity.XXXXXX")
trap 'rm -rf "$build"' EXIT
CCACHE_DISABLE=1 cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DMELVANE_TESTS=ON -DMELVANE_BENCHMARKS=OFF -DMELVANE_UNITY_BATCH_SIZE=0 >/dev/null
# Generated sources (the text table, resources) first.
ninja -C "$build" -t targets all | sed -n 's/^\([^:]*\.\(inc\|cpp\|h\)\): CUSTOM_COMMAND.*/\1/p' |
    xargs -r ninja -C "$build" >/dev/null
python3 - "$build" <<'PY' | xargs -P "$(nproc)" -d '\n' -I{} sh -c '{}'
import json, shlex, sys
for entry in json.load(open(sys.argv[1] + '/compile_commands.json')):
    if '/Unity/' not in entry['file']:
        continue
    args = shlex.split(entry['command'])
    if args[0].endswith('ccache'):
        args = args[1:]
    i = args.index('-o')
    del args[i:i + 2]
    print('cd %s && %s -fsyntax-only -ferror-limit=0' % (shlex.quote(entry['directory']), shlex.join(args)))
PY
echo "unity check passed"
