#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# program, handing it the optional file to open.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$top/scripts/ensure-deps.sh"
source "$top/scripts/build-config.sh"
melvane_ensure_deps
melvane_setup_ccache "$top"

build="$top/build/release"
cmake -S "$top" -B "$build" "${MELVANE_RELEASE_CONFIG[@]}" >/dev/null
cmake --build "$build" --target Melvane
exec "$build/Source/Melvane" "$@"
