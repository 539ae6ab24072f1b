#!/usr/bin/env bash
# Rebuilds the glyph models of the text reader (the character tree, its
# range table, the italic test) from the committed seed and puts them into
# the program's resources and manifest.
#
#   tools/training/train_glyphs.sh
#
# TRAINING_CORES (default 6,7) pins the work, one machine training per core.
# TRAINING_WORK (default build/training) holds the results. Needs libsvm-dev,
# fonts-liberation2, fonts-dejavu-core and fonts-dejavu-extra.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"
glyph_seed=84
cores=${TRAINING_CORES:-6,7}
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n }' <<<"$cores")
work=${TRAINING_WORK:-$repo/build/training}/glyphs
mkdir -p "$work"

source scripts/build-config.sh
source scripts/ensure-deps.sh >/dev/null
melvane_setup_ccache "$repo"
cmake -S . -B build/training-bin "${MELVANE_RELEASE_CONFIG[@]}" -DMELVANE_TRAINING=ON >/dev/null
taskset -c "$cores" cmake --build build/training-bin -j "$jobs" --target melvane-train
taskset -c "$cores" build/training-bin/tools/training/melvane-train glyphs "$glyph_seed" "$work" "$jobs"
/usr/bin/python3 tools/training/write_glyph_manifest.py Source/Recognition/Glyphs/resources/manifest.json \
    "$work" "$(git log -1 --format=%H -- tools/training)"
