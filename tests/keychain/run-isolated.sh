#!/bin/sh
# run-isolated.sh <secret-service|no-session-bus> <test executable> [test function ...]
# Runs a keychain test with a fresh HOME and runtime folder and without any bus or display of the
# caller's session, so no keyring but the throw-away one below is ever reached.
set -eu
mode=$1
exe=$2
shift 2

# scripts/ensure-deps installs both tools, so a missing one fails the test: a keychain test that silently did
# not run is no test. QV_SKIP_REAL_PARTS=1 skips it instead, for a developer who chooses to.
for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        if [ "${QV_SKIP_REAL_PARTS:-}" = 1 ]; then
            echo "SKIP: $tool is not installed (QV_SKIP_REAL_PARTS=1)"
            exit 77
        fi
        echo "FAIL: $tool is not installed (scripts/ensure-deps installs it; QV_SKIP_REAL_PARTS=1 skips)"
        exit 1
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/runtime" "$tmp/tmp"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home"
export XDG_RUNTIME_DIR="$tmp/runtime"
export XDG_DATA_HOME="$tmp/home/.local/share"
export XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_CACHE_HOME="$tmp/home/.cache"
export TMPDIR="$tmp/tmp"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK || true
export QV_KEYCHAIN_MODE="$mode"

case "$mode" in
secret-service)
    # The daemon leaves with the private bus when the test ends.
    dbus-run-session -- sh -c \
        'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 && exec "$0" "$@"' \
        "$exe" "$@"
    ;;
no-session-bus)
    "$exe" "$@"
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
