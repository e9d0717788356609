#!/usr/bin/env bash
# The qmllint gate must fail on what it is there to catch, with the project's own .qmllint.ini and the QML
# module the build made: a small tree with one clean file, then each fault planted alone, each of which has
# to fail with its own message. What the settings leave out or show only as information must pass.
set -euo pipefail
gate=$1
qmllint=$2
config=$3
build=$4
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

plant() {
    rm -rf "$tree/src" "$tree/tests"
    mkdir -p "$tree/src/ui" "$tree/tests"
    cp "$config" "$tree/.qmllint.ini"
    cat >"$tree/src/ui/Card.qml" <<'EOF'
pragma ComponentBehavior: Bound
import QtQuick
import Quorvant

Rectangle {
    id: card
    property int count: 0
    color: Theme.page
    Repeater {
        model: 3
        delegate: Text {
            required property int index
            text: card.count + index
        }
    }
}
EOF
}

expect_refused() {
    local what=$1 pattern=$2 out
    if out=$("$gate" "$qmllint" "$tree" "$build" 2>&1); then
        fail "$what was let through: $out"
    fi
    grep -q -- "$pattern" <<<"$out" || fail "$what: no finding says \"$pattern\"; the gate printed: $out"
    echo "refused as it should be: $what"
}

plant
out=$("$gate" "$qmllint" "$tree" "$build" 2>&1) || fail "a clean tree was refused: $out"

plant
sed -i 's/text: card.count + index/text: card.count + indx/' "$tree/src/ui/Card.qml"
expect_refused "a misspelt name" "Unqualified access"

plant
sed -i 's/            required property int index/            /' "$tree/src/ui/Card.qml"
expect_refused "a model role read without being declared" "Unqualified access"

plant
sed -i 's/    color: Theme.page/    color: Theme.pagee/' "$tree/src/ui/Card.qml"
expect_refused "a theme property that does not exist" 'Property "pagee" not found'

plant
sed -i 's/    property int count: 0/    property int count: 0\n    widht: 20/' "$tree/src/ui/Card.qml"
expect_refused "a property the type does not have" 'widht'

plant
sed -i 's/    property int count: 0/    property int count: "none"/' "$tree/src/ui/Card.qml"
expect_refused "a value of the wrong type" 'Cannot assign'

plant
sed -i 's/^import Quorvant$/import Quorvant\nimport Quorvant.Nowhere/' "$tree/src/ui/Card.qml"
expect_refused "an import that does not load" 'Quorvant.Nowhere'

plant
printf 'import QtQuick\nItem { width: undefinedThing.width }\n' >"$tree/tests/tst_helper.qml"
expect_refused "a fault in a test's QML file" "Unqualified access"

plant
sed -i '/^pragma ComponentBehavior: Bound$/d' "$tree/src/ui/Card.qml"
expect_refused "an outer id used from a delegate the file does not bind" "Unqualified access"

plant
sed -i 's/^import QtQuick$/import QtQuick\nimport QtQuick.Layouts/' "$tree/src/ui/Card.qml"
out=$("$gate" "$qmllint" "$tree" "$build" 2>&1) || fail "an unused import failed the gate: $out"
echo "let through as it should be: an unused import"

# Content with an id on a template control: qmllint's default counts it, the settings do not.
plant
printf 'import QtQuick\nimport QtQuick.Templates as T\nT.Button { contentItem: Item { id: inner } }\n' \
    >"$tree/src/ui/Plain.qml"
out=$("$gate" "$qmllint" "$tree" "$build" 2>&1) || fail "content with an id on a template control failed: $out"
echo "let through as it should be: content with an id on a template control"
