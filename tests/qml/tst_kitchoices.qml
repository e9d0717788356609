import QtQuick
import QtTest
import Quorvant

// The kit's checkable controls show what their owner sets: a click, Space, Return or Enter reports one click,
// and once the owner has answered, the control (and so what a screen reader hears) shows the owner's value,
// whether the owner took the click or not.
Item {
    id: root
    width: 900
    height: 400

    // Two controls of one kind side by side; the owner holds which is chosen and takes a click or not.
    component Owner: QtObject {
        property int chosen: 0
        property bool takes: true
        property int clicks: 0
        function pressed(index) {
            ++clicks
            if (takes)
                chosen = index
        }
    }

    Component {
        id: chips
        Row {
            id: group
            property Owner owner: Owner {}
            property var controls: [first, second]
            Chip { id: first; text: "All"; selected: group.owner.chosen === 0; onClicked: group.owner.pressed(0) }
            Chip { id: second; text: "Physics"; selected: group.owner.chosen === 1; onClicked: group.owner.pressed(1) }
        }
    }
    Component {
        id: tabs
        Row {
            id: group
            property Owner owner: Owner {}
            property var controls: [first, second]
            HomeTabButton { id: first; text: "Live"; selected: group.owner.chosen === 0; onClicked: group.owner.pressed(0) }
            HomeTabButton { id: second; text: "Past"; selected: group.owner.chosen === 1; onClicked: group.owner.pressed(1) }
        }
    }
    Component {
        id: choices
        Column {
            id: group
            property Owner owner: Owner {}
            property var controls: [first, second]
            AudienceChoice { id: first; width: 500; text: "Whole"; selected: group.owner.chosen === 0; onClicked: group.owner.pressed(0) }
            AudienceChoice { id: second; width: 500; text: "Batches"; selected: group.owner.chosen === 1; onClicked: group.owner.pressed(1) }
        }
    }
    Component {
        id: checkRows
        Column {
            id: group
            property Owner owner: Owner {}
            property var controls: [first, second]
            // Each row stands for one bit of chosen: a click asks to flip it.
            CheckRow { id: first; width: 400; text: "Morning"; checked: (group.owner.chosen & 1) !== 0; onClicked: group.owner.pressed(group.owner.chosen ^ 1) }
            CheckRow { id: second; width: 400; text: "Evening"; checked: (group.owner.chosen & 2) !== 0; onClicked: group.owner.pressed(group.owner.chosen ^ 2) }
        }
    }
    Component {
        id: switchComponent
        QvSwitch { accessibleName: "Sounds" }
    }

    TestCase {
        name: "KitChoices"
        when: windowShown

        function make(kind) {
            const group = createTemporaryObject(kind, root)
            verify(group)
            return group
        }

        function shown(group) {
            return group.controls.map(c => c.checked)
        }

        // What the owner's chosen value shows as, per kind.
        function expected(kind, chosen) {
            return kind === checkRows ? [(chosen & 1) !== 0, (chosen & 2) !== 0] : [chosen === 0, chosen === 1]
        }

        function test_ownerDecides_data() {
            const rows = []
            for (const [kindName, kind] of [["chip", chips], ["tab", tabs], ["audience choice", choices],
                                            ["check row", checkRows]]) {
                for (const way of ["click", "space", "return", "enter"]) {
                    rows.push({ tag: kindName + ", " + way + ", taken", kind: kind, way: way, takes: true })
                    rows.push({ tag: kindName + ", " + way + ", refused", kind: kind, way: way, takes: false })
                }
            }
            return rows
        }
        function test_ownerDecides(data) {
            const group = make(data.kind)
            group.owner.takes = data.takes
            compare(shown(group), expected(data.kind, 0))
            const target = group.controls[1]
            if (data.way === "click") {
                mouseClick(target)
            } else {
                target.forceActiveFocus()
                keyClick(data.way === "space" ? Qt.Key_Space : data.way === "return" ? Qt.Key_Return : Qt.Key_Enter)
            }
            compare(group.owner.clicks, 1)
            const want = expected(data.kind, data.takes ? (data.kind === checkRows ? 2 : 1) : 0)
            tryVerify(() => JSON.stringify(shown(group)) === JSON.stringify(want), 1000,
                      "shows " + JSON.stringify(shown(group)) + ", owner wants " + JSON.stringify(want))
            // And stays so once everything queued has run.
            wait(50)
            compare(shown(group), want)
        }

        // A switch flips itself, as it always has: Return and Enter flip it once and report it, as a click does.
        function test_switchFlipsOnceByKeys_data() {
            return [{ tag: "return", key: Qt.Key_Return }, { tag: "enter", key: Qt.Key_Enter },
                    { tag: "space", key: Qt.Key_Space }]
        }
        function test_switchFlipsOnceByKeys(data) {
            const toggle = createTemporaryObject(switchComponent, root)
            const toggled = createTemporaryObject(signalSpyComponent, root, { target: toggle, signalName: "toggled" })
            toggle.forceActiveFocus()
            keyClick(data.key)
            verify(toggle.checked)
            compare(toggled.count, 1)
            keyClick(data.key)
            verify(!toggle.checked)
            compare(toggled.count, 2)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
