#!/usr/bin/env bash
# Installs what the development set needs: the LilyPond engraver and the SVG
# rasteriser and Python image packages from Debian, and the Verovio engraver
# from npm (into node_modules here, pinned by package-lock.json).
# The program's own build and tests need none of this.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

packages=(lilypond python3 python3-numpy python3-pil python3-fonttools librsvg2-bin nodejs npm libtiff-tools)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node and npm from elsewhere will do as well as Debian's.
if command -v node >/dev/null && command -v npm >/dev/null; then
    missing=("${missing[@]/nodejs/}")
    missing=("${missing[@]/npm/}")
fi
read -ra missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cd "$here"
npm ci --no-audit --no-fund --ignore-scripts
