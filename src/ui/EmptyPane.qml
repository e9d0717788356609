import QtQuick
import Quorvant

// Centred empty state, at most 560 wide: the icon in a tinted circle, a title and a message.
Item {
    id: pane
    property string iconName: "inbox"
    property string title
    property string message

    implicitWidth: 560
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(560, pane.width > 0 ? pane.width : 560)
        spacing: 16

        Rectangle {
            width: 120
            height: 120
            radius: 60
            color: Theme.brandTint
            anchors.horizontalCenter: parent.horizontalCenter
            Icon {
                anchors.centerIn: parent
                name: pane.iconName
                size: 60
                color: Theme.brand
            }
        }
        Item { width: 1; height: 4 }
        QvText {
            objectName: "empty.title"
            Accessible.role: Accessible.Heading
            width: parent.width
            role: Theme.HeadlineSmall
            text: pane.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        QvText {
            objectName: "empty.message"
            width: parent.width
            visible: pane.message !== ""
            role: Theme.BodyLarge
            text: pane.message
            color: Theme.inkMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
