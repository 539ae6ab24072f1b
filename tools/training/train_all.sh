#!/usr/bin/env bash
# Rebuilds the symbol nets' weight tables from the committed seed: builds the
# tool, engraves the development pages, cuts every net's crops, trains one
# net per core and puts the tables that pass into the program's resources
# and manifest.
#
#   tools/training/train_all.sh [NET ...]
#
# TRAINING_CORES (default 6,7) pins the work; one net trains on each core.
# TRAINING_WORK (default build/training) holds pages, crops and results.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"
devset_seed=46
devset_pages=160
train_seed=46
cores=${TRAINING_CORES:-6,7}
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n }' <<<"$cores")
work=${TRAINING_WORK:-$repo/build/training}
mkdir -p "$work/crops" "$work/out"

source scripts/build-config.sh
source scripts/ensure-deps.sh >/dev/null
melvane_setup_ccache "$repo"
cmake -S . -B build/training-bin "${MELVANE_RELEASE_CONFIG[@]}" -DMELVANE_TRAINING=ON >/dev/null
taskset -c "$cores" cmake --build build/training-bin -j "$jobs" --target melvane-train
tool=build/training-bin/tools/training/melvane-train

pages=$work/pages-$devset_seed-$devset_pages
if [ ! -f "$pages/manifest.json" ]; then
    taskset -c "$cores" /usr/bin/python3 tools/devset/devset.py generate --out "$pages" \
        --seed "$devset_seed" --pages "$devset_pages" --dpi 300 --modes bw --jobs "$jobs"
fi

if [ $# -gt 0 ]; then nets=("$@"); else mapfile -t nets < <("$tool" nets); fi
for net in "${nets[@]}"; do
    taskset -c "$cores" "$tool" crops "$pages" tools/devset/split.json "$net" "$train_seed" "$work/crops/$net.crops"
done
printf '%s\n' "${nets[@]}" | taskset -c "$cores" xargs -P "$jobs" -I{} sh -c \
    "'$tool' train '$work/crops/{}.crops' {} $train_seed '$work/out/{}.net' '$work/out/{}.json' '$work/out/{}.sample' 2> '$work/out/{}.log'; tail -1 '$work/out/{}.log'"

/usr/bin/python3 tools/training/write_manifest.py Source/Recognition/vantor/resources/manifest.json \
    "$work/out" tools/devset/split.json "$devset_seed" "$devset_pages" "$(git log -1 --format=%H -- tools/training)"
