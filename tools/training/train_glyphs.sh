#!/usr/bin/env bash
# Rebuilds the glyph models (the text reader's character tree, its range
# table and italic test from drawn text; the grace-note and jump-sign
# classifiers from the development pages) from the committed seeds and puts
# them into the program's resources and manifest.
#
#   tools/training/train_glyphs.sh [tree|three-class]
#
# TRAINING_CORES (default 6,7) pins the work, one machine training per core.
# TRAINING_WORK (default build/training) holds the results. Installs what is
# missing of the build's packages and libsvm-dev; the pages need the
# development set's engravers (tools/devset/install.sh).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"
glyph_seed=84
# The symbol nets' pages (train_all.sh engraves the same ones).
devset_seed=46
devset_pages=160
what=${1:-all}
cores=${TRAINING_CORES:-6,7}
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n }' <<<"$cores")
work=${TRAINING_WORK:-$repo/build/training}/glyphs
mkdir -p "$work"

source scripts/build-config.sh
source scripts/ensure-deps.sh
melvane_ensure_training_deps
melvane_setup_ccache "$repo"
cmake -S . -B build/training-bin "${MELVANE_RELEASE_CONFIG[@]}" -DMELVANE_TRAINING=ON >/dev/null
taskset -c "$cores" cmake --build build/training-bin -j "$jobs" --target melvane-train
tool=build/training-bin/tools/training/melvane-train
rm -f "$work/glyphs.json" "$work/three-class.json"
if [ "$what" != three-class ]; then
    taskset -c "$cores" "$tool" glyphs "$glyph_seed" "$work" "$jobs"
fi
if [ "$what" != tree ]; then
    pages=${TRAINING_WORK:-$repo/build/training}/pages-$devset_seed-$devset_pages
    if [ ! -f "$pages/manifest.json" ]; then
        taskset -c "$cores" /usr/bin/python3 tools/devset/devset.py generate --out "$pages" \
            --seed "$devset_seed" --pages "$devset_pages" --dpi 300 --modes bw --jobs "$jobs"
    fi
    taskset -c "$cores" "$tool" three-class "$pages" tools/devset/split.json "$glyph_seed" "$work"
fi
/usr/bin/python3 tools/training/write_glyph_manifest.py Source/Recognition/Glyphs/resources/manifest.json \
    "$work" "$(git log -1 --format=%H -- tools/training)"
