#!/bin/sh
# under-atspi.sh <test.py> [arguments ...]
# Runs a screen-reader test in a desktop session of its own: a private network (so the demo backend can take
# the port the program is built to call without meeting another one), a virtual display, a private session
# bus with the accessibility bus and a throw-away keyring, and Debian's Python with its AT-SPI bindings.
# scripts/ensure-deps installs every tool, so a missing one fails the test: a screen-reader test that silently
# did not run is no test. QV_SKIP_REAL_PARTS=1 skips it instead, for a developer who chooses to.
unavailable() {
    if [ "${QV_SKIP_REAL_PARTS:-}" = 1 ]; then
        echo "SKIP: $1 (QV_SKIP_REAL_PARTS=1)"
        exit 77
    fi
    echo "FAIL: $1 ($2; QV_SKIP_REAL_PARTS=1 skips)"
    exit 1
}
missing() { unavailable "$1 is not installed" "scripts/ensure-deps installs it"; }
for tool in unshare ip Xvfb xdotool dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null 2>&1 || missing "$tool"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || missing "at-spi-bus-launcher (at-spi2-core)"
[ -x /usr/bin/python3 ] || missing "/usr/bin/python3 (python3)"
/usr/bin/python3 -c 'import gi' 2>/dev/null || missing "python3-gi"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || missing "gir1.2-atspi-2.0"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"
export XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CACHE_HOME="$tmp/home/.cache"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON || true
export QT_QPA_PLATFORM=xcb

# A new user namespace lets an ordinary user have a network namespace of their own; its loopback starts down.
unshare -rn true 2>/dev/null ||
    unavailable "unshare -rn cannot make a private network" "user namespaces are turned off on this machine"
# The virtual display comes from the window tests' launcher, which lets the server pick a free display number.
display=$(cd "$(dirname "$0")/../window" && pwd)/under-xvfb.sh
unshare -rn sh -c '
    ip link set lo up || { echo "FAIL: could not bring up the private loopback"; exit 1; }
    display=$1
    shift
    exec sh "$display" dbus-run-session -- /usr/bin/python3 -u "$@"
' _ "$display" "$@"
