#!/usr/bin/env bash
# The include check must refuse what it is there to refuse: a small tree with one good file, then each fault
# planted alone, each of which has to fail with its own line.
set -euo pipefail
python=$1
check=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

plant() {
    rm -rf "$tree/src" "$tree/host"
    mkdir -p "$tree/src/core" "$tree/src/api" "$tree/src/features/run" "$tree/src/app" "$tree/host"
    printf '#pragma once\n' >"$tree/src/core/clock.h"
    printf '#pragma once\n#include "core/clock.h"\n' >"$tree/src/api/client.h"
    printf '#include "client.h"\n#include "api/client.h"\n' >"$tree/src/api/client.cpp"
    printf '#pragma once\n#include "api/client.h"\n' >"$tree/src/features/run/stage.h"
    printf '#pragma once\n#include "features/run/stage.h"\n' >"$tree/src/app/app.h"
    printf '#include "app/app.h"\n#include "main.moc"\n' >"$tree/host/main.cpp"
}

expect_refused() {
    local what=$1 pattern=$2 out
    if out=$("$python" "$check" "$tree"); then
        fail "$what was let through"
    fi
    grep -q -- "$pattern" <<<"$out" || fail "$what: no line says so; the check printed: $out"
    echo "refused as it should be: $what"
}

plant
"$python" "$check" "$tree" >/dev/null || fail "a clean tree was refused: $("$python" "$check" "$tree")"

plant
printf '#include "api/client.h"\n' >>"$tree/src/core/clock.h"
expect_refused "an include from the ground floor up to api" 'src/core/clock.h:2: include "api/client.h" runs from core up to api'

plant
printf '#include "app/app.h"\n' >>"$tree/src/features/run/stage.h"
expect_refused "an include from a screen up to the composition root" 'runs from features up to app'

plant
printf '#include "clock.h"\n' >>"$tree/src/api/client.cpp"
expect_refused "a bare include of a file in another folder" 'src/api/client.cpp:3: bare include "clock.h"'

plant
printf '#include "core/missing.h"\n' >>"$tree/host/main.cpp"
expect_refused "an include of a file that does not exist" 'names no file of the project'
