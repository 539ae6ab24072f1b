#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
# Sourced by run.sh and test.sh; runs unattended.

MELVANE_PACKAGES=(
    cmake ninja-build clang libclang-rt-14-dev lld ccache pkg-config python3
    qt6-base-dev libtiff-dev cimg-dev
    libexpat1-dev libxml2-utils
    libgtest-dev libgmock-dev
    qt6-svg-dev lilypond-fonts fonts-dejavu-core python3-fonttools fonts-liberation2
    fonts-dejavu-extra poppler-utils
    # RtMidi with the JACK 2 headers in one install: a later jackd2 alone
    # would swap the JACK library under RtMidi's feet.
    librtmidi-dev libjack-jackd2-dev jackd2
)

melvane_ensure_deps() {
    local missing=()
    local p
    for p in "${MELVANE_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo -n"
        else
            echo "error: packages are missing (${missing[*]}) and this user cannot install them; run as root or install them by hand." >&2
            return 1
        fi
    fi
    if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
       ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
        echo "error: could not install ${missing[*]} with apt-get." >&2
        return 1
    fi
}

# The compiler cache lives outside the clone, so that a fresh clone reuses it.
melvane_setup_ccache() {
    local top=$1
    export CCACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/melvane/ccache"
    export CCACHE_BASEDIR="$top"
    export CCACHE_NOHASHDIR=true
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-4G}
    mkdir -p "$CCACHE_DIR"
}
