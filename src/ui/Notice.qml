import QtQuick
import Quorvant

// A tinted box with an icon and a message, in the look of its kind: Notice.Error (dangerRed on dangerTint) or
// Notice.Success, good news (deepGreen on greenTint). Screen readers read the message.
Rectangle {
    id: notice
    enum Kind { Error, Success }
    property int kind: Notice.Error
    property string text
    readonly property bool success: kind === Notice.Success
    readonly property string iconName: success ? "check_circle" : "error"
    readonly property color textColor: success ? Theme.deepGreen : Theme.dangerRed
    readonly property color backgroundColor: success ? Theme.greenTint : Theme.dangerTint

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
            role: Theme.TitleMedium
            color: notice.textColor
            text: notice.text
            wrapMode: Text.WordWrap
        }
    }
}
