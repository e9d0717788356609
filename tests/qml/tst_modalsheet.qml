import QtQuick
import QtQuick.Templates as T
import QtTest
import Quorvant

// The one modal sheet: its close policy, its size within the window, its scrim, and the keyboard.
Item {
    id: root
    width: 1024
    height: 640

    Component {
        id: sheetComponent
        ModalSheet {
            property alias field: button
            sheetWidth: 600
            padding: 24
            contentItem: Item {
                implicitHeight: 200
                QvButton { id: button; objectName: "sheet.button"; text: "Inside" }
            }
        }
    }

    TestCase {
        name: "ModalSheet"
        when: windowShown

        function open(properties) {
            const sheet = createTemporaryObject(sheetComponent, root, properties || {})
            sheet.open()
            tryCompare(sheet, "opened", true, 2000)
            return sheet
        }

        function test_closes_data() {
            return [
                { tag: "escape", how: "escape" },
                { tag: "press outside", how: "outside" },
            ]
        }

        function test_closes(data) {
            const sheet = open()
            if (data.how === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(root, 10, 10)
            tryCompare(sheet, "visible", false, 2000)
        }

        function test_pressInsideKeepsItOpen() {
            const sheet = open()
            mouseClick(sheet.contentItem, 300, 190)
            wait(50)
            verify(sheet.visible)
        }

        function test_size_data() {
            return [
                { tag: "room for it", sheetWidth: 600, sheetHeight: 0, width: 600, height: 248 },
                { tag: "wider than the window", sheetWidth: 1200, sheetHeight: 0, width: 1024 - 48, height: 248 },
                { tag: "taller than the window", sheetWidth: 600, sheetHeight: 900, width: 600, height: 640 - 48 },
            ]
        }

        function test_size(data) {
            const properties = { sheetWidth: data.sheetWidth }
            if (data.sheetHeight > 0)
                properties.sheetHeight = data.sheetHeight
            const sheet = open(properties)
            compare(sheet.width, data.width)
            compare(sheet.height, data.height)
            compare(sheet.x, (root.width - sheet.width) / 2)
            compare(sheet.y, (root.height - sheet.height) / 2)
        }

        function test_oneScrimForEverySheet() {
            const sheet = open()
            let scrim = null
            const kids = T.Overlay.overlay.children
            for (let i = 0; i < kids.length; ++i) {
                if (kids[i].objectName === "modalSheet.scrim" && kids[i].visible)
                    scrim = kids[i]
            }
            verify(scrim !== null, "the scrim is drawn")
            compare(scrim.color, Qt.rgba(Theme.navy.r, Theme.navy.g, Theme.navy.b, 0.45))
        }

        function test_takesTheKeyboard() {
            const sheet = open()
            verify(sheet.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(sheet.field.activeFocus, "Tab moves into the sheet")
        }
    }
}
