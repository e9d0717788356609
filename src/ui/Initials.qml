import QtQuick
import Quorvant

// A round avatar: the colour at 15 % behind the name's initials in the colour itself.
Item {
    id: avatar
    property string name
    property real diameter: 48
    property color color: Theme.brand

    width: diameter
    height: diameter
    implicitWidth: diameter
    implicitHeight: diameter

    Rectangle {
        anchors.fill: parent
        radius: avatar.diameter / 2
        color: Qt.rgba(avatar.color.r, avatar.color.g, avatar.color.b, 0.15)
    }

    Text {
        objectName: "initials.text"
        anchors.centerIn: parent
        text: Format.initials(avatar.name)
        color: avatar.color
        font.family: Theme.fontFamily
        font.weight: 800
        // Grows with the text size, but stays inside the circle.
        font.pixelSize: Math.max(1, Math.round(Math.min(0.38 * Theme.textFactor, 0.5) * avatar.diameter))
        textFormat: Text.PlainText
    }
}
