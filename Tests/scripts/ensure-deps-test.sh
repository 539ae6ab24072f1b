#!/usr/bin/env bash
# The package installs of the set-up wait while another package manager holds
# the lock and give up on other failures at once. A stand-in apt-get on PATH
# fails on the lock as often as its script says, then succeeds.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
if [ "${*: -1}" = cimg-dev ] && [[ " $* " == *" download "* ]]; then
    # The package's archive, holding the header, its licence and more.
    pkg=$FAKE_DIR/pkg
    mkdir -p "$pkg/DEBIAN" "$pkg/usr/include" "$pkg/usr/share/doc/cimg-dev" "$pkg/usr/share/other"
    printf 'Package: cimg-dev\nVersion: 1\nArchitecture: all\nMaintainer: t <t@t>\nDescription: t\n' >"$pkg/DEBIAN/control"
    echo "// the header" >"$pkg/usr/include/CImg.h"
    echo "the licence" >"$pkg/usr/share/doc/cimg-dev/copyright"
    echo "not wanted" >"$pkg/usr/share/other/file"
    dpkg-deb --build "$pkg" cimg-dev_1_all.deb >/dev/null
    exit 0
fi
echo "$*" >>"$FAKE_DIR/calls"
n=$(cat "$FAKE_DIR/count" 2>/dev/null || echo 0)
echo $((n + 1)) >"$FAKE_DIR/count"
if [ "$n" -lt "$FAKE_LOCKED" ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
if [ "$FAKE_BROKEN" = 1 ]; then
    echo "E: Unable to locate package nothing-such" >&2
    exit 100
fi
exit 0
FAKE
chmod +x "$work/bin/apt-get"
export PATH="$work/bin:$PATH" FAKE_DIR=$work MELVANE_LOCK_RETRY=0
# shellcheck source=/dev/null
source "$script"

failures=0
check() {   # name, expected status, expected calls, locked runs, broken, wait limit
    local name=$1 want=$2 calls=$3
    rm -f "$work/calls" "$work/count"
    FAKE_LOCKED=$4 FAKE_BROKEN=$5 MELVANE_LOCK_WAIT=$6 melvane_apt_get "" install -y pkg 2>/dev/null
    local got=$?
    local made
    made=$(wc -l <"$work/calls")
    if [ "$got" -ne "$want" ] || [ "$made" -ne "$calls" ]; then
        echo "FAIL $name: status $got (want $want), $made calls (want $calls)"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

check "free lock installs at once" 0 1 0 0 900
check "held lock is waited for" 0 3 2 0 900
check "other failure gives up at once" 1 1 0 1 900
check "lock held past the limit gives up" 1 1 5 0 0
if ! grep -q -- "-o DPkg::Lock::Timeout=" "$work/calls"; then
    echo "FAIL apt-get is not asked to wait for the lock itself"
    failures=$((failures + 1))
fi
# The header comes from the package's archive into build/cimg of the tree the
# script lives in, and only once.
mkdir -p "$work/tree/scripts"
cp "$script" "$work/tree/scripts/ensure-deps.sh"
# shellcheck source=/dev/null
source "$work/tree/scripts/ensure-deps.sh"
if ! melvane_ensure_cimg || [ "$(cat "$work/tree/build/cimg/CImg.h")" != "// the header" ] ||
   [ "$(cat "$work/tree/build/cimg/copyright")" != "the licence" ] ||
   [ "$(ls "$work/tree/build/cimg" | wc -l)" -ne 2 ]; then
    echo "FAIL the CImg header is not unpacked into build/cimg"
    failures=$((failures + 1))
else
    echo "ok   CImg header unpacked into build/cimg"
fi
echo "// changed" >"$work/tree/build/cimg/CImg.h"
if ! melvane_ensure_cimg || [ "$(cat "$work/tree/build/cimg/CImg.h")" != "// changed" ]; then
    echo "FAIL an unpacked header is fetched again"
    failures=$((failures + 1))
fi
exit $((failures > 0))
