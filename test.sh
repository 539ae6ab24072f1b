#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (with address and
# undefined-behaviour sanitizers) and runs every test through CTest.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$top/scripts/ensure-deps.sh"
source "$top/scripts/build-config.sh"
melvane_ensure_deps
melvane_setup_ccache "$top"

build="$top/build/test"
cmake -S "$top" -B "$build" "${MELVANE_TEST_CONFIG[@]}" >/dev/null
cmake --build "$build"
cd "$build"
melvane_test_environment
ctest --output-on-failure -j "$(nproc)" "$@"
