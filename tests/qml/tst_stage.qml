import QtQuick
import QtQuick.Controls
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

    Component {
        id: scrollingComponent
        Flickable {
            width: 300
            height: 200
            contentHeight: 600
            ScrollBar.vertical: StageScrollBar {}
        }
    }

    SignalSpy { id: clicks; signalName: "clicked" }

    TestCase {
        name: "StageBlocks"
        when: windowShown

        function findText(item, text) {
            if (item.text === text && item.font !== undefined)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findText(item.children[i], text)
                if (found)
                    return found
            }
            return null
        }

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

        // The option's text and its letter share one size; the badge keeps its proportion to the letter.
        function test_tileTextKeepsToItsLetter() {
            const tile = createTemporaryObject(tileComponent, root, { pixelSize: 40 })
            compare(tile.badgeSize, Math.round(40 * 64 / 30))
            const letter = findText(tile, "G")
            const text = findText(tile, "Seventh")
            compare(letter.font.pixelSize, 40)
            compare(text.font.pixelSize, 40)
        }

        // A part of the stage that holds more than it shows keeps its scroll bar on screen, still or not.
        function test_stageScrollBarShowsWhileThereIsMore() {
            const flick = createTemporaryObject(scrollingComponent, root)
            const bar = flick.ScrollBar.vertical
            verify(bar.visible)
            tryCompare(bar.contentItem, "opacity", 0.75)
            wait(800) // longer than the kit's fade after a move
            compare(bar.contentItem.opacity, 0.75)
            flick.contentHeight = 100
            verify(!bar.visible)
        }

        function test_tileLooks() {
            const tile = createTemporaryObject(tileComponent, root)
            // The seventh option takes the first colour again.
            compare(tile.optionColor, Theme.optionColor(0))
            verify(!findNamed(tile, "option.6.count").visible)

            tile.look = QuestionModel.TileLook.Right
            tile.count = 3
            verify(findNamed(tile, "option.6.count").visible)
            compare(tile.Accessible.name, "G. Seventh ✓ 3")
            tryCompare(findNamed(tile, "optionTile.content"), "opacity", 1)

            tile.look = QuestionModel.TileLook.Wrong
            tryCompare(findNamed(tile, "optionTile.content"), "opacity", 0.55, 2000)
        }
    }
}
