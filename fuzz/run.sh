#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz) and runs one of them for N minutes on
# the given number of cores, seeded from the samples, the templates, the test
# files and the regression corpus. Crash, slow-input and out-of-memory files
# land in fuzz/crashes/TARGET (copy each one, once mended, into
# fuzz/regression/TARGET); the corpus grows in build/fuzz/corpus/TARGET.
#
#   fuzz/run.sh TARGET MINUTES [CORES]
#
# TARGET is one of: lnf oldformat musicxml midifile miditoscore pageimage
# templates textstylelib drumpattern jukebox. With one core the run goes on
# past a finding (-fork=1), so that a 30-minute run reports everything.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
targets="lnf oldformat musicxml midifile miditoscore pageimage templates textstylelib drumpattern jukebox"
if [ $# -lt 2 ] || [[ " $targets " != *" $1 "* ]]; then
    echo "Usage: fuzz/run.sh TARGET MINUTES [CORES]; TARGET is one of: $targets" >&2
    exit 2
fi
target=$1
minutes=$2
cores=${3:-1}

build=$top/build/fuzz
if [ -z "${MELVANE_FUZZ_NO_BUILD:-}" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
          -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DMELVANE_FUZZ=ON >/dev/null
    cmake --build "$build" -j "$cores" --target "fuzz-$target" fuzz-seeds
fi

corpus=$build/corpus/$target
seeds=$build/seeds/$target
crashes=$top/fuzz/crashes/$target
mkdir -p "$corpus" "$seeds" "$crashes"
copy_found() {  # copies the files that find prints into the seeds
    while IFS= read -r -d '' file; do cp "$file" "$seeds"/; done
}
case $target in
    lnf)
        cp "$top"/samples/*.lnf "$top"/Source/Score/Resources/templates/*.tpl "$seeds"/ ;;
    musicxml)
        find "$top/Tests" "$top/samples" -name '*.xml' -not -path '*/musicxml-4.0/*' -print0 | copy_found
        # The importer's own tests hold their files as text in the sources.
        cp "$top"/fuzz/seeds/musicxml/*.xml "$seeds"/ ;;
    midifile|miditoscore)
        find "$top/Tests" -name '*.mid' -print0 | copy_found ;;
    jukebox)
        cp "$top"/samples/*.lnf "$seeds"/
        find "$top/Tests" -name '*.mid' -print0 | copy_found
        cp "$top"/fuzz/seeds/musicxml/*.xml "$seeds"/ ;;
    drumpattern)
        find "$build" -name '*.jxd' -not -path "$build/corpus/*" -not -path "$build/seeds/*" -print0 | copy_found ;;
esac
# Seeds the program's own writers make, for the formats no file of the tree has.
"$build/fuzz/fuzz-seeds" "$target" "$seeds"
if [ -d "$top/fuzz/regression/$target" ]; then
    cp "$top/fuzz/regression/$target"/* "$seeds"/
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/fuzz/lsan.supp}
cd "$build"
# An input slower than 2 s is a finding, as it is for the regression replay.
options=(-max_total_time=$((minutes * 60)) -timeout=2 -rss_limit_mb=2048 -max_len=262144
         -artifact_prefix="$crashes/" -print_final_stats=1 -fork="$cores" -ignore_crashes=1
         -ignore_timeouts=1 -ignore_ooms=1)
"$build/fuzz/fuzz-$target" "${options[@]}" "$corpus" "$seeds"
