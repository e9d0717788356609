import QtQuick
import QtTest
import Quorvant

// The titled row: how a screen reader and the keyboard meet each kind, and where its parts sit.
Item {
    id: root
    width: 800
    height: 600

    Component {
        id: rowComponent
        TitledRow {
            width: 600
            iconName: "volume_up"
            title: "Sounds"
            subtitle: "Ding and applause"
            QvSwitch { objectName: "row.switch"; accessibleName: "Sounds" }
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    TestCase {
        name: "TitledRow"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function textsOf(item, out) {
            if (item instanceof Text && item.text !== "" && item.font.family !== Theme.iconFamily)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                textsOf(item.children[i], out)
            return out
        }

        function test_kinds_data() {
            return [
                // Only a tappable row is a control; the others read as their texts, then their control.
                { tag: "plain", properties: {}, focusable: false, ignored: true, textsIgnored: false,
                  titleRole: Accessible.StaticText },
                { tag: "tappable", properties: { tappable: true }, focusable: true, ignored: false,
                  textsIgnored: true, titleRole: Accessible.StaticText },
                { tag: "heading", properties: { heading: true }, focusable: false, ignored: true,
                  textsIgnored: false, titleRole: Accessible.Heading },
            ]
        }

        function test_kinds(data) {
            const row = createTemporaryObject(rowComponent, root, data.properties)
            compare(row.Accessible.role, Accessible.Button)
            compare(row.Accessible.name, "Sounds")
            compare(row.Accessible.description, "Ding and applause")
            compare(row.Accessible.ignored, data.ignored)
            compare(row.focusPolicy !== Qt.NoFocus, data.focusable)
            const texts = textsOf(row, [])
            compare(texts[0].text, "Sounds")
            compare(texts[0].Accessible.ignored, data.textsIgnored)
            compare(texts[0].Accessible.role, data.titleRole)
            compare(texts[1].text, "Ding and applause")
            compare(texts[1].Accessible.ignored, data.textsIgnored)
        }

        function test_trailingControlKeepsItsPresses() {
            const row = createTemporaryObject(rowComponent, root, { tappable: true })
            const clicks = signalSpy.createObject(row, { target: row, signalName: "clicked" }) as SignalSpy
            const toggle = find(row, "row.switch")
            mouseClick(toggle)
            verify(toggle.checked)
            compare(clicks.count, 0)
            mouseClick(row, 100, row.height / 2)
            compare(clicks.count, 1)
        }

        function test_layout_data() {
            return [
                { tag: "with icon", iconName: "volume_up", textsX: 4 + 30 + 18 },
                { tag: "without icon", iconName: "", textsX: 4 },
            ]
        }

        function test_layout(data) {
            const row = createTemporaryObject(rowComponent, root, { iconName: data.iconName })
            const toggle = find(row, "row.switch")
            const end = toggle.mapToItem(row, toggle.width, 0).x
            compare(end, row.width - row.rightPadding)
            const title = textsOf(row, [])[0]
            const start = title.mapToItem(row, 0, 0).x
            compare(start, data.textsX)
            // The texts end where the control's gap begins.
            compare(start + title.width, toggle.mapToItem(row, 0, 0).x - row.spacing)
        }

        function test_headingIsOneLine() {
            const row = createTemporaryObject(rowComponent, root, {
                heading: true, title: "A course label far too long to fit on one line of this row, by some way" })
            const title = textsOf(row, [])[0]
            compare(title.lineCount, 1)
            verify(title.truncated)
            row.heading = false
            verify(title.lineCount > 1)
        }
    }
}
