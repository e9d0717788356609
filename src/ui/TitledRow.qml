import QtQuick
import Quorvant

// A row with a title, an optional subtitle and leading icon (30), and an optional trailing control (its
// children), vertically centred; `below` holds what goes under the texts. A tappable row reacts as a
// whole and reads as a button named by its title. Any other row is not a control of its own (the button
// base would make a screen reader hear one beside its switch): it reads as its texts followed by its
// control. A heading row (a card's head) is one line cut with an ellipsis, read as a heading.
Pressable {
    id: row
    property string iconName
    property string title
    property string subtitle
    property int titleRole: Theme.TitleMedium
    property color titleColor: Theme.ink
    property bool heading: false
    property bool tappable: false
    property real minimumHeight: 72
    property real textSpacing: 4
    default property alias trailing: trailingSlot.data
    property alias below: belowSlot.data

    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    accessibleName: title
    accessibleDescription: subtitle
    Accessible.ignored: !tappable
    implicitHeight: Math.max(minimumHeight, content.implicitHeight + topPadding + bottomPadding)
    verticalPadding: 10
    leftPadding: 4
    rightPadding: 4
    spacing: 18

    contentItem: Item {
        implicitHeight: content.implicitHeight
        Row {
            id: content
            width: parent.width
            spacing: row.spacing
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                id: icon
                visible: row.iconName !== ""
                name: row.iconName
                size: 30
                color: Theme.inkMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                width: content.width - (icon.visible ? icon.width + content.spacing : 0) - trailingSlot.width
                       - content.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: row.textSpacing
                QvText {
                    Accessible.ignored: row.tappable
                    Accessible.role: row.heading ? Accessible.Heading : Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    role: row.titleRole
                    color: row.titleColor
                    text: row.title
                    wrapMode: row.heading ? Text.NoWrap : Text.WordWrap
                    elide: row.heading ? Text.ElideRight : Text.ElideNone
                }
                QvText {
                    Accessible.ignored: row.tappable
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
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
