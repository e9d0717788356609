import QtQuick
import QtTest
import Quorvant

Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: stageButtonComponent
        StageButton { text: "Reveal answer"; iconName: "visibility" }
    }
    Component {
        id: outlineButtonComponent
        StageOutlineButton { text: "Lock now"; iconName: "lock" }
    }
    Component {
        id: tileComponent
        OptionTile { width: 500; height: 120; position: 6; letter: "G"; text: "Seventh" }
    }

    SignalSpy { id: clicks; signalName: "clicked" }

    TestCase {
        name: "StageBlocks"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_mainButtonTakesNoPressWhileBusy() {
            const button = createTemporaryObject(stageButtonComponent, root)
            clicks.clear()
            clicks.target = button
            verify(button.width >= 260 && button.height >= 80)
            compare(button.Accessible.name, "Reveal answer")
            mouseClick(button)
            compare(clicks.count, 1)

            button.busy = true
            verify(!button.enabled)
            verify(findNamed(button, "button.spinner").visible)
            mouseClick(button)
            button.Accessible.pressAction()
            compare(clicks.count, 1)

            button.busy = false
            compare(findNamed(button, "button.spinner"), null)
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(clicks.count, 2)
        }

        function test_secondButtonWithoutActionIsDisabled() {
            const button = createTemporaryObject(outlineButtonComponent, root, { enabled: false })
            clicks.clear()
            clicks.target = button
            verify(button.width >= 200 && button.height >= 80)
            mouseClick(button)
            compare(clicks.count, 0)
        }

        function test_tileLooks() {
            const tile = createTemporaryObject(tileComponent, root)
            // The seventh option takes the first colour again.
            compare(tile.optionColor, Theme.optionColor(0))
            verify(!findNamed(tile, "option.6.count").visible)

            tile.look = QuestionModel.TileLook.Right
            tile.count = 3
            verify(findNamed(tile, "option.6.count").visible)
            tryCompare(findNamed(tile, "optionTile.content"), "opacity", 1)

            tile.look = QuestionModel.TileLook.Wrong
            tryCompare(findNamed(tile, "optionTile.content"), "opacity", 0.55, 2000)
        }
    }
}
