#!/bin/sh
# under-xvfb.sh <command> [arguments ...]
# Runs the command on a virtual display of its own. The display server picks a free display number itself
# (-displayfd: it takes the number's lock file atomically), so tests started at the same moment never race for
# one number the way `xvfb-run -a` does (it looks for a free number first and starts the server after).
# scripts/ensure-deps installs Xvfb, so a missing one fails the test: a window test that silently did not run is
# no test. QV_SKIP_REAL_PARTS=1 skips it instead, for a developer who chooses to.
if ! command -v Xvfb >/dev/null 2>&1; then
    if [ "${QV_SKIP_REAL_PARTS:-}" = 1 ]; then
        echo "SKIP: Xvfb is not installed (QV_SKIP_REAL_PARTS=1)"
        exit 77
    fi
    echo "FAIL: Xvfb is not installed (scripts/ensure-deps installs it; QV_SKIP_REAL_PARTS=1 skips)"
    exit 1
fi

tmp=$(mktemp -d)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi; rm -rf "$tmp"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# The number is written once the server accepts connections.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >"$tmp/server.log" 2>&1 &
server=$!
tries=0
until [ -s "$tmp/display" ] && grep -q '^[0-9][0-9]*$' "$tmp/display"; do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "FAIL: the virtual display did not start:"
        cat "$tmp/server.log"
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 400 ]; then
        echo "FAIL: the virtual display gave no display number within 20 s"
        exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
# QV_XVFB_ENV: NAME=value words (no spaces inside) for the command's environment only, not the display
# server's.
# shellcheck disable=SC2086 # one word per setting
env ${QV_XVFB_ENV:-} "$@"
