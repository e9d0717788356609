#!/usr/bin/env bash
# The clang-tidy gate must fail on what it is there to catch, with the project's own .clang-tidy: a small
# tree with one clean file, then each fault planted alone (in a source file, in one of our headers), each of
# which has to fail naming its check. A fault in a header outside src/ and host/ is not ours to judge.
set -euo pipefail
python=$1
gate=$2
config=$3
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

plant() {
    rm -rf "$tree/src" "$tree/host" "$tree/third" "$tree/build"
    mkdir -p "$tree/src/core" "$tree/host" "$tree/third" "$tree/build"
    cp "$config" "$tree/.clang-tidy"
    cat >"$tree/src/core/shape.h" <<'EOF'
#pragma once
struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const { return 0; }
};
EOF
    printf '#pragma once\n' >"$tree/third/vendor.h"
    cat >"$tree/host/main.cpp" <<'EOF'
#include "core/shape.h"
#include "vendor.h"
#include <vector>
struct Square : Shape {
    int sides() const override { return 4; }
};
int main()
{
    std::vector<int> v;
    return v.empty() ? Square().sides() : 0;
}
EOF
    cat >"$tree/build/compile_commands.json" <<EOF
[{"directory": "$tree/build", "file": "$tree/host/main.cpp",
  "command": "c++ -std=c++20 -I$tree/src -I$tree/third -c $tree/host/main.cpp -o main.o"}]
EOF
}

expect_refused() {
    local what=$1 check=$2 out
    if out=$("$python" "$gate" "$tree" "$tree/build" 1 2>&1); then
        fail "$what was let through: $out"
    fi
    grep -q -- "\[$check" <<<"$out" || fail "$what: no finding names $check; the gate printed: $out"
    echo "refused as it should be: $what"
}

plant
out=$("$python" "$gate" "$tree" "$tree/build" 1 2>&1) || fail "a clean tree was refused: $out"

plant
sed -i 's/int sides() const override/virtual int sides() const/' "$tree/host/main.cpp"
expect_refused "a virtual function without override" modernize-use-override

plant
sed -i 's/v.empty()/v.size() == 0/' "$tree/host/main.cpp"
expect_refused "size() == 0 for a container's emptiness" readability-container-size-empty

plant
printf '#include <string>\ninline int count(std::string s) { return int(s.size()); }\n' >>"$tree/src/core/shape.h"
expect_refused "a copied parameter in one of our headers" performance-unnecessary-value-param

plant
printf '#include <string>\ninline int count(std::string s) { return int(s.size()); }\n' >>"$tree/third/vendor.h"
out=$("$python" "$gate" "$tree" "$tree/build" 1 2>&1) || fail "a fault in a header not ours was judged: $out"
echo "let through as it should be: a fault in a header outside src/ and host/"
