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
# SimileMarkNet's pages: scores with measure-repeat signs, engraved apart so
# that the other nets' pages stay as they are.
simile_seed=47
simile_pages=60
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
simile=$work/pages-simile-$simile_seed-$simile_pages
if [[ " ${nets[*]} " == *" SimileMarkNet "* && ! -f "$simile/manifest.json" ]]; then
    taskset -c "$cores" /usr/bin/python3 tools/devset/devset.py generate --out "$simile" --level simile \
        --seed "$simile_seed" --pages "$simile_pages" --dpi 300 --modes bw --jobs "$jobs"
fi
for net in "${nets[@]}"; do
    from=$pages
    [ "$net" = SimileMarkNet ] && from=$simile
    taskset -c "$cores" "$tool" crops "$from" tools/devset/split.json "$net" "$train_seed" "$work/crops/$net.crops"
done
printf '%s\n' "${nets[@]}" | taskset -c "$cores" xargs -P "$jobs" -I{} sh -c \
    "'$tool' train '$work/crops/{}.crops' {} $train_seed '$work/out/{}.net' '$work/out/{}.json' '$work/out/{}.sample' 2> '$work/out/{}.log'; tail -1 '$work/out/{}.log'"

tool_commit=$(git log -1 --format=%H -- tools/training)
if [ -f "$work/out/SimileMarkNet.json" ]; then
    mkdir -p "$work/out-simile"
    mv "$work/out"/SimileMarkNet.* "$work/out-simile/"
    /usr/bin/python3 tools/training/write_manifest.py Source/Recognition/vantor/resources/manifest.json \
        "$work/out-simile" tools/devset/split.json "$simile_seed" "$simile_pages" "$tool_commit"
fi
/usr/bin/python3 tools/training/write_manifest.py Source/Recognition/vantor/resources/manifest.json \
    "$work/out" tools/devset/split.json "$devset_seed" "$devset_pages" "$tool_commit"
