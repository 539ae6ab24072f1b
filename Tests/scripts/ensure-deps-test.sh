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
exit $((failures > 0))
