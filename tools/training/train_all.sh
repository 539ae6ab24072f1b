#!/usr/bin/env bash
# Rebuilds the symbol nets' weight tables from the committed seed: builds the
# tool, engraves the development pages, cuts every net's crops, trains one
# net per core and puts the tables that pass into the program's resources
# and manifest.
#
#   tools/training/train_all.sh [--own-crops] [NET ...]
#
# --own-crops also runs the recognizer over the pages with a crop dump (at
# each of OWN_CROP_VARIANTS, default 300 dpi, 300 dpi degraded, 150 and 600
# dpi), labels the crops each net was asked about by the pages' truth and
# trains on them beside the crops cut at the truth; the table committed so
# far is measured on both sets of crops, for the manifest.
#
# TRAINING_START=committed starts each net from its committed table (a warm
# start: a fifth of the rate, at most 10 epochs) instead of seeded weights.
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
own=0
if [ "${1:-}" = --own-crops ]; then
    own=1
    shift
fi
variants=${OWN_CROP_VARIANTS:-300 300:degrade 150 600}
cores=${TRAINING_CORES:-6,7}
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n }' <<<"$cores")
work=${TRAINING_WORK:-$repo/build/training}
mkdir -p "$work/crops" "$work/out"

source scripts/build-config.sh
source scripts/ensure-deps.sh
melvane_ensure_training_deps
melvane_setup_ccache "$repo"
cmake -S . -B build/training-bin "${MELVANE_RELEASE_CONFIG[@]}" -DMELVANE_TRAINING=ON >/dev/null
taskset -c "$cores" cmake --build build/training-bin -j "$jobs" --target melvane-train melvane-recognize
tool=build/training-bin/tools/training/melvane-train
recognize=build/training-bin/tools/recognize/melvane-recognize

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
# The recognizer's crop dumps of a page folder, four pages to a run, one
# dump per run and variant; dumps already made are kept.
dump_pages() {
    local from=$1 folder=$2 variant
    mkdir -p "$folder"
    for variant in $variants; do
        local options="--option 522=1 --threads 1 --dpi ${variant%:degrade}"
        [[ $variant == *:degrade ]] && options+=" --degrade 1"
        find "$from" -maxdepth 1 -name '*-bw.tif' | sort | xargs -n 4 echo | awk -v v="${variant/:/-}" '{ print v "-" NR, $0 }' |
            while read -r run files; do
                [ -f "$folder/$run.dump" ] || echo "$run $files"
            done |
            FOLDER=$folder OPTIONS=$options taskset -c "$cores" xargs -r -P "$jobs" -L 1 sh -c \
                'run=$1; shift; "$0" "$@" "$FOLDER/$run.lnf" --crop-dump "$FOLDER/$run.dump" $OPTIONS > /dev/null 2>&1 || echo "$run: the recognizer failed"' \
                "$recognize"
    done
}

folder_of() {
    if [ "$1" = SimileMarkNet ]; then echo "$simile"; else echo "$pages"; fi
}
# The dumps serve every net of a folder, so each folder is dumped once first.
if [ "$own" = 1 ]; then
    mapfile -t folders < <(for net in "${nets[@]}"; do folder_of "$net"; done | sort -u)
    for from in "${folders[@]}"; do
        dump_pages "$from" "$work/dumps/$(basename "$from")"
    done
fi
# One net's crops cut at the truth and, with --own-crops, its dumped crops
# labelled and put after them (the crop file's header once).
prepare_net() {
    local net=$1 from dump
    from=$(folder_of "$net")
    taskset -c "$cores" "$tool" crops "$from" tools/devset/split.json "$net" "$train_seed" "$work/crops/$net.crops" \
        2> "$work/crops/$net.cut.log"
    [ "$own" = 1 ] || return 0
    printf 'MVCROPS1' > "$work/crops/$net.own.crops"
    for dump in "$work/dumps/$(basename "$from")"/*.dump; do
        taskset -c "$cores" "$tool" label-dump "$dump" "$from" tools/devset/split.json "$net" "$work/crops/$net.one.crops" 2>/dev/null
        tail -c +9 "$work/crops/$net.one.crops" >> "$work/crops/$net.own.crops"
    done
    rm -f "$work/crops/$net.one.crops"
    { cat "$work/crops/$net.crops"; tail -c +9 "$work/crops/$net.own.crops"; } > "$work/crops/$net.both.crops"
}
# Labelling reads every dump once per net: the nets are prepared one per core.
running=0
for net in "${nets[@]}"; do
    prepare_net "$net" &
    if (( ++running >= jobs )); then
        wait -n
        running=$((running - 1))
    fi
done
while (( running > 0 )); do
    wait -n
    running=$((running - 1))
done
for net in "${nets[@]}"; do cat "$work/crops/$net.cut.log"; done
own_crops=()
[ "$own" = 1 ] && own_crops=("${nets[@]}")
suffix=
[ "$own" = 1 ] && suffix=.both
# The table committed for a net, as the manifest names its file.
committed_table() {
    echo "Source/Recognition/vantor/resources/$(/usr/bin/python3 -c 'import json, sys; print(next(t["file"] for t in json.load(open(sys.argv[1]))["tables"] if t["name"] == sys.argv[2]))' Source/Recognition/vantor/resources/manifest.json "$1")"
}
for net in "${nets[@]}"; do
    start=
    [ "${TRAINING_START:-}" = committed ] && start=$(committed_table "$net")
    echo "$net${start:+ $start}"
done | taskset -c "$cores" xargs -P "$jobs" -L1 sh -c \
    "'$tool' train \"$work/crops/\$0$suffix.crops\" \$0 $train_seed \"$work/out/\$0.net\" \"$work/out/\$0.json\" \"$work/out/\$0.sample\" \$1 2> \"$work/out/\$0.log\"; tail -1 \"$work/out/\$0.log\""
# Both tables, the one committed so far and the new one, on the crops cut at
# the truth and on the dumped ones.
for net in "${own_crops[@]}"; do
    committed=$(committed_table "$net")
    mkdir -p "$work/out/$net.phases"
    for table in committed new; do
        file=$committed
        [ $table = new ] && file=$work/out/$net.net
        for crops in truth own; do
            source_crops=$work/crops/$net.crops
            [ $crops = own ] && source_crops=$work/crops/$net.own.crops
            taskset -c "$cores" "$tool" evaluate "$source_crops" "$net" "$file" "$work/out/$net.phases/$table-$crops.json"
        done
    done
done

tool_commit=$(git log -1 --format=%H -- tools/training)
if [ -f "$work/out/SimileMarkNet.json" ]; then
    mkdir -p "$work/out-simile"
    mv "$work/out"/SimileMarkNet.* "$work/out-simile/"
    /usr/bin/python3 tools/training/write_manifest.py Source/Recognition/vantor/resources/manifest.json \
        "$work/out-simile" tools/devset/split.json "$simile_seed" "$simile_pages" "$tool_commit"
fi
/usr/bin/python3 tools/training/write_manifest.py Source/Recognition/vantor/resources/manifest.json \
    "$work/out" tools/devset/split.json "$devset_seed" "$devset_pages" "$tool_commit"
