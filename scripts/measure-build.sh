#!/usr/bin/env bash
# Times a build of this checkout from an empty build folder, phase by phase:
# configure, compile (every object file), link (libraries and executables) and
# the test run, then touching one source file and rebuilding and testing again.
# The figures of the README's build-time table come from here.
#
#   scripts/measure-build.sh [--cores N] [--release] [--cache] [--touch FILE]
#
#   --cores N   run on the first N cores only (taskset), default: all
#   --release   the release configuration of run.sh instead of test.sh's
#   --cache     use the compiler cache as the scripts do (default: disabled)
#   --touch F   the file touched for the incremental figure
#               (default: Source/Mac/MacMFC/CString.cpp)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/ensure-deps.sh"
source "$top/scripts/build-config.sh"

cores=$(nproc)
config=test
cache=0
touched=Source/Mac/MacMFC/CString.cpp
while [ $# -gt 0 ]; do
    case $1 in
        --cores) cores=$2; shift 2 ;;
        --release) config=release; shift ;;
        --cache) cache=1; shift ;;
        --touch) touched=$2; shift 2 ;;
        *) echo "usage: $0 [--cores N] [--release] [--cache] [--touch FILE]" >&2; exit 2 ;;
    esac
done

melvane_ensure_deps
if [ "$cache" = 1 ]; then
    melvane_setup_ccache "$top"
else
    export CCACHE_DISABLE=1
fi

# Inside the checkout, as test.sh builds, so that the compiler cache sees the
# same relative paths as it does there.
build="$top/build/measure"
rm -rf "$build"
trap 'rm -rf "$build"' EXIT
pin=(taskset -c "0-$((cores - 1))")

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

t0=$(now)
if [ "$config" = test ]; then
    "${pin[@]}" cmake -S "$top" -B "$build" "${MELVANE_TEST_CONFIG[@]}" >/dev/null
else
    "${pin[@]}" cmake -S "$top" -B "$build" "${MELVANE_RELEASE_CONFIG[@]}" >/dev/null
fi
t1=$(now)
# Every object file first, so that the compile phase is timed on its own.
mapfile -t objects < <(ninja -C "$build" -t targets all | sed -n 's/^\([^:]*\.o\): .*/\1/p')
"${pin[@]}" ninja -C "$build" -j "$cores" "${objects[@]}" >/dev/null
t2=$(now)
if [ "$config" = test ]; then
    "${pin[@]}" ninja -C "$build" -j "$cores" >/dev/null
else
    "${pin[@]}" ninja -C "$build" -j "$cores" Melvane >/dev/null
fi
t3=$(now)
# Each step's time, kept so that a rise can be traced to the files behind it.
cp "$build/.ninja_log" "$top/build/measure-ninja.log"
run_tests() {
    [ "$config" = test ] || return 0
    # The run's output stays beside the build folder, which goes at the end,
    # so that a failed entry can be read afterwards.
    (cd "$build" && melvane_test_environment && "${pin[@]}" ctest -j "$cores" --output-on-failure \
        >"$top/build/measure-ctest.log" 2>&1) || { grep -a -A3 'tests failed' "$top/build/measure-ctest.log" >&2; return 1; }
}
run_tests
t4=$(now)
touch "$top/$touched"
if [ "$config" = test ]; then
    "${pin[@]}" ninja -C "$build" -j "$cores" >/dev/null
else
    "${pin[@]}" ninja -C "$build" -j "$cores" Melvane >/dev/null
fi
run_tests
t5=$(now)

lines=$(cd "$top" && git ls-files 'Source/*.cpp' 'Source/*.h' 'Tests/*.cpp' 'Tests/*.h' | xargs cat | wc -l)
total=$(elapsed "$t0" "$t4")
printf '%-30s %s\n' "configuration" "$config, $cores cores, compiler cache $([ "$cache" = 1 ] && echo on || echo off)"
printf '%-30s %8s s\n' configure "$(elapsed "$t0" "$t1")" compile "$(elapsed "$t1" "$t2")" \
    link "$(elapsed "$t2" "$t3")" test "$(elapsed "$t3" "$t4")" total "$total" \
    "one file touched, again" "$(elapsed "$t4" "$t5")"
printf '%-30s %8s\n' "lines of C++" "$lines"
printf '%-30s %8s s\n' "seconds per 1,000 lines" "$(awk -v t="$total" -v l="$lines" 'BEGIN { printf "%.2f", t * 1000 / l }')"
