import QtQuick
import Quorvant

// A tinted box with an icon and a message: errors (dangerRed on dangerTint), good news (deepGreen on
// greenTint). Screen readers read the message.
Rectangle {
    id: notice
    property string iconName: "error"
    property string text
    property color textColor: Theme.dangerRed
    property color backgroundColor: Theme.dangerTint

    implicitWidth: 400
    implicitHeight: row.implicitHeight + 28
    radius: 14
    color: backgroundColor

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Row {
        id: row
        x: 16
        width: parent.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Icon {
            id: icon
            name: notice.iconName
            size: Math.round(28 * Math.min(Theme.textFactor, 1.5))
            color: notice.textColor
            anchors.verticalCenter: parent.verticalCenter
        }
        QvText {
            objectName: "notice.text"
            // The notice reads it out.
            Accessible.ignored: true
            width: parent.width - icon.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            role: "titleMedium"
            color: notice.textColor
            text: notice.text
            wrapMode: Text.WordWrap
        }
    }
}
