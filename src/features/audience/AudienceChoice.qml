import QtQuick
import QtQuick.Templates as T
import Quorvant

// One audience choice: a tappable card with a radio mark, an icon tile, the title and the hint. Selected:
// brand border 2.5 on brandTint; otherwise a line border 1.5 on white. Without a tap action (enabled
// false) it shows at half opacity. A screen reader hears a radio button, checked when selected, then the
// hint. The owner sets selected; a click, Space, Return or Enter reports clicked.
T.RadioButton {
    id: choice
    property string iconName
    property string hint
    property bool selected: false

    // Marks grow with the text, a little less than it does.
    readonly property real markScale: Math.min(Theme.textFactor, 1.5)

    implicitWidth: 600
    implicitHeight: Math.max(96, row.implicitHeight + 40)
    opacity: enabled ? 1 : 0.5

    Accessible.name: text
    Accessible.description: hint
    CheckedFromOwner { control: choice; checked: choice.selected }
    PressRelay { control: choice }

    contentItem: Item {
        implicitHeight: row.implicitHeight
        Row {
            id: row
            x: 20
            width: parent.width - 40
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18

            Rectangle {
                id: radio
                width: Math.round(28 * choice.markScale)
                height: width
                radius: width / 2
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                border.width: 2.5
                border.color: choice.selected ? Theme.brand : Theme.inkFaint
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width / 2
                    height: width
                    radius: width / 2
                    color: Theme.brand
                    visible: choice.selected
                }
            }
            Rectangle {
                id: tile
                width: Math.round(56 * choice.markScale)
                height: width
                radius: 16
                anchors.verticalCenter: parent.verticalCenter
                color: choice.selected ? "white" : Theme.brandTint
                Icon { anchors.centerIn: parent; name: choice.iconName; size: tile.width * 0.54; color: Theme.brand }
            }
            Column {
                width: row.width - radio.width - tile.width - 2 * row.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                QvText {
                    Accessible.ignored: true
                    width: parent.width
                    role: Theme.TitleLarge
                    text: choice.text
                    wrapMode: Text.WordWrap
                }
                QvText {
                    Accessible.ignored: true
                    objectName: choice.objectName + ".hint"
                    width: parent.width
                    role: Theme.BodyMedium
                    color: Theme.inkMuted
                    text: choice.hint
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    background: Rectangle {
        radius: 20
        color: choice.selected ? Theme.brandTint : "white"
        border.width: choice.selected ? 2.5 : 1.5
        border.color: choice.selected ? Theme.brand : Theme.line
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
        Behavior on border.width { NumberAnimation { duration: 200 } }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.brand
            opacity: !choice.enabled ? 0 : choice.down ? 0.08 : choice.hovered ? 0.04 : 0
        }
        FocusRing { control: choice; radiusInside: 20 }
    }
}
