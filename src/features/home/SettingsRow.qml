import QtQuick
import Quorvant

// One row of the settings dialog: a leading icon (30), a title with an optional subtitle, and an optional
// trailing control. A row with a tap action reacts as a whole and reads as a button; any other row is the
// group of its own control.
Pressable {
    id: row
    property string iconName
    property string title
    property string subtitle
    property bool tappable: false
    default property alias trailing: trailingSlot.data
    property alias below: belowSlot.data

    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    accessibleRole: tappable ? Accessible.Button : Accessible.Grouping
    accessibleName: title
    accessibleDescription: subtitle
    implicitHeight: Math.max(72, content.implicitHeight + 20)
    leftPadding: 4
    rightPadding: 4

    contentItem: Item {
        implicitHeight: content.implicitHeight
        Row {
            id: content
            width: parent.width
            spacing: 18
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                name: row.iconName
                size: 30
                color: Theme.inkMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                width: content.width - 30 - trailingSlot.width - 2 * content.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                QvText {
                    Accessible.ignored: true
                    width: parent.width
                    role: Theme.TitleMedium
                    text: row.title
                    wrapMode: Text.WordWrap
                }
                QvText {
                    Accessible.ignored: true
                    width: parent.width
                    visible: row.subtitle !== ""
                    role: Theme.BodyMedium
                    color: Theme.inkMuted
                    text: row.subtitle
                    wrapMode: Text.WordWrap
                }
                Item {
                    id: belowSlot
                    width: parent.width
                    implicitHeight: childrenRect.height
                    height: implicitHeight
                    visible: children.length > 0
                }
            }
            Item {
                id: trailingSlot
                width: childrenRect.width
                height: childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Theme.brand
            opacity: !row.tappable ? 0 : row.down ? 0.1 : row.hovered ? 0.05 : 0
        }
        FocusRing { control: row; radiusInside: 14 }
    }
}
