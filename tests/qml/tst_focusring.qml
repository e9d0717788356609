import QtQuick
import QtTest
import Quorvant

// One focus ring for every control: shown for keyboard focus only, in the stage's look on the stage.
Item {
    id: root
    width: 800
    height: 600

    Component { id: button; QvButton { x: 40; y: 40; text: "Start" } }
    Component { id: stageButton; StageButton { x: 40; y: 40; text: "Next question" } }
    Component { id: chip; Chip { x: 40; y: 40; text: "Physics" } }
    Component { id: checkRow; CheckRow { x: 40; y: 40; width: 400; text: "Batch A" } }
    Component { id: toggle; QvSwitch { x: 40; y: 40; accessibleName: "Sounds" } }
    Component { id: choice; AudienceChoice { x: 40; y: 40; text: "Whole course"; hint: "Everyone" } }

    TestCase {
        name: "FocusRing"
        when: windowShown

        function ringsOf(item, out) {
            if (item.objectName === "focusRing")
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                ringsOf(item.children[i], out)
            return out
        }

        function test_ring_data() {
            return [
                { tag: "button", component: button, stage: false },
                { tag: "stage button", component: stageButton, stage: true },
                { tag: "chip", component: chip, stage: false },
                { tag: "check row", component: checkRow, stage: false },
                { tag: "switch", component: toggle, stage: false },
                { tag: "audience choice", component: choice, stage: false },
            ]
        }

        function test_ring(data) {
            const control = createTemporaryObject(data.component, root)
            const rings = ringsOf(control, [])
            compare(rings.length, 1)
            const ring = rings[0]
            verify(!ring.visible)

            control.forceActiveFocus(Qt.TabFocusReason)
            verify(ring.visible, "keyboard focus shows the ring")
            compare(ring.border.color, data.stage ? Theme.aqua : Theme.brand)
            compare(ring.border.width, data.stage ? 3 : 2)

            control.focus = false
            verify(!ring.visible)
            mouseClick(control)
            verify(!ring.visible, "a click shows no ring")
        }
    }
}
