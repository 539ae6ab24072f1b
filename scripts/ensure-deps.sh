#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
# Sourced by run.sh and test.sh; runs unattended.

MELVANE_PACKAGES=(
    cmake ninja-build clang libclang-rt-14-dev lld ccache pkg-config python3
    qt6-base-dev libtiff-dev
    libexpat1-dev libxml2-dev libxml2-utils libleptonica-dev
    libgtest-dev libgmock-dev
    qt6-svg-dev lilypond-fonts fonts-dejavu-core python3-fonttools fonts-liberation2
    fonts-dejavu-extra poppler-utils
    # The PDF converter renders pages through Ghostscript, run as a program.
    ghostscript
    # The independent reader of the MIDI files the tests write.
    python3-mido
    # RtMidi with the JACK 2 headers in one install: a later jackd2 alone
    # would swap the JACK library under RtMidi's feet.
    librtmidi-dev libjack-jackd2-dev jackd2
    # The SoundFont synthesizer, and the small General MIDI SoundFont the
    # tests play through.
    libfluidsynth-dev timgm6mb-soundfont
    # Scanners through SANE (its "test" backend serves the tests), and Qt's
    # TIFF writer for the copy of each scanned page.
    libsane-dev qt6-image-formats-plugins
    # MP3 encoding of rendered audio, and the decoder the tests check the
    # MP3 files with.
    libmp3lame-dev mpg123
    # Wave output of the instrument plug-ins, and real plug-ins (an
    # instrument and an effect) the plug-in host's tests load.
    librtaudio-dev dpf-plugins-vst
    # The X server the plug-in editor windows' tests start for native windows.
    xvfb
    # The Tesseract text engine with its English and German data.
    libtesseract-dev tesseract-ocr-eng tesseract-ocr-deu
)
# The training tool's own: the glyph models' support vectors (libsvm).
MELVANE_TRAINING_PACKAGES=(libsvm-dev)

# Another package manager (an unattended upgrade, a second set-up) may hold
# the package lock: apt-get waits for it, and a run that still failed on the
# lock is tried again, for up to MELVANE_LOCK_WAIT seconds (15 minutes) in all.
melvane_apt_get() {
    local sudo=$1
    shift
    local limit=${MELVANE_LOCK_WAIT:-900}
    local start=$SECONDS
    local log
    log=$(mktemp)
    while :; do
        local left=$((limit - (SECONDS - start)))
        [ "$left" -lt 0 ] && left=0
        if $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$log"; then
            cat "$log" >&2
            rm -f "$log"
            return 0
        fi
        cat "$log" >&2
        if ! grep -qiE "could not get lock|unable to lock|is held by process" "$log" ||
           [ $((SECONDS - start)) -ge "$limit" ]; then
            rm -f "$log"
            return 1
        fi
        echo "Waiting for the package manager that holds the lock..." >&2
        sleep "${MELVANE_LOCK_RETRY:-10}"
    done
}

# CImg is a single header, but Debian's cimg-dev pulls in OpenCV, VTK and GDAL
# (two thirds of a fresh set-up's download). The package's own archive is
# fetched instead and only the header and its licence are unpacked, into
# build/cimg where CMake looks first.
melvane_ensure_cimg() {
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    local target="$top/build/cimg"
    [ -f "$target/CImg.h" ] && return 0
    local work
    work=$(mktemp -d)
    if ! (cd "$work" && apt-get download -qq cimg-dev >/dev/null 2>&1); then
        echo "error: could not fetch the cimg-dev archive with apt-get download (is the package list current?)." >&2
        rm -rf "$work"
        return 1
    fi
    mkdir -p "$target"
    if ! dpkg-deb --fsys-tarfile "$work"/cimg-dev_*.deb |
            tar -x -C "$work" ./usr/include/CImg.h ./usr/share/doc/cimg-dev/copyright; then
        echo "error: the cimg-dev archive holds no CImg.h." >&2
        rm -rf "$work"
        return 1
    fi
    cp "$work/usr/share/doc/cimg-dev/copyright" "$target/copyright"
    mv "$work/usr/include/CImg.h" "$target/CImg.h"
    rm -rf "$work"
}

melvane_ensure_deps() {
    melvane_install_packages "${MELVANE_PACKAGES[@]}" && melvane_ensure_cimg
}

# The build's packages and the training tool's, for the training scripts.
melvane_ensure_training_deps() {
    melvane_install_packages "${MELVANE_PACKAGES[@]}" "${MELVANE_TRAINING_PACKAGES[@]}" && melvane_ensure_cimg
}

# Installs those of the packages named that are missing.
melvane_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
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
    if ! melvane_apt_get "$sudo" update -qq ||
       ! melvane_apt_get "$sudo" install -y -qq --no-install-recommends "${missing[@]}"; then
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
