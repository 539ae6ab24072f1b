#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz) and runs one of them for N minutes on
# the given number of cores, seeded from the samples, the score templates
# and the test files. Crash files land in fuzz/crashes/TARGET; the corpus
# grows in build/fuzz/corpus/TARGET.
#
#   fuzz/run.sh lnf|oldformat|musicxml MINUTES [CORES]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -lt 2 ]; then
    echo "Usage: fuzz/run.sh lnf|oldformat|musicxml MINUTES [CORES]" >&2
    exit 2
fi
target=$1
minutes=$2
cores=${3:-1}
case $target in
    lnf) binary=fuzz-LnfLoad ;;
    oldformat) binary=fuzz-OldFormat ;;
    musicxml) binary=fuzz-MusicXml ;;
    *) echo "Unknown target: $target" >&2; exit 2 ;;
esac

build=$top/build/fuzz
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DMELVANE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$cores" --target "$binary" fuzz-old-seeds

corpus=$build/corpus/$target
seeds=$build/seeds/$target
crashes=$top/fuzz/crashes/$target
mkdir -p "$corpus" "$seeds" "$crashes"
case $target in
    lnf)
        cp "$top"/samples/*.lnf "$top"/Source/Score/Resources/templates/*.tpl "$seeds"/ ;;
    oldformat)
        "$build/fuzz/fuzz-old-seeds" "$seeds" ;;
    musicxml)
        find "$top/Tests" "$top/samples" -name '*.xml' -not -path '*/musicxml-4.0/*' -exec cp {} "$seeds"/ \;
        # The importer's own tests hold their files as text in the sources.
        cp "$top"/fuzz/seeds/musicxml/*.xml "$seeds"/ 2>/dev/null || true ;;
esac

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/fuzz/lsan.supp}
cd "$build"
options=(-max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=2048 -max_len=262144
         -artifact_prefix="$crashes/" -print_final_stats=1)
if [ "$cores" -gt 1 ]; then
    options+=(-fork="$cores" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi
"$build/fuzz/$binary" "${options[@]}" "$corpus" "$seeds"
