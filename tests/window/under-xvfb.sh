#!/bin/sh
# under-xvfb.sh <command> [arguments ...]
# Runs the command on a virtual display of its own. scripts/ensure-deps installs xvfb-run, so a missing one
# fails the test: a window test that silently did not run is no test. QV_SKIP_REAL_PARTS=1 skips it instead,
# for a developer who chooses to.
if ! command -v xvfb-run >/dev/null 2>&1; then
    if [ "${QV_SKIP_REAL_PARTS:-}" = 1 ]; then
        echo "SKIP: xvfb-run is not installed (QV_SKIP_REAL_PARTS=1)"
        exit 77
    fi
    echo "FAIL: xvfb-run is not installed (scripts/ensure-deps installs it; QV_SKIP_REAL_PARTS=1 skips)"
    exit 1
fi
# QV_XVFB_ENV: NAME=value words (no spaces inside) for the command's environment only, not the display
# server's.
# shellcheck disable=SC2086 # one word per setting
exec xvfb-run -a -s "-screen 0 1920x1080x24" env ${QV_XVFB_ENV:-} "$@"
