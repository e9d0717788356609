import QtQuick
import Quorvant

// A round avatar: the colour at 15 % behind the name's initials in the colour itself.
Rectangle {
    id: avatar
    property string name
    property real diameter: 48
    property color tint: Qv.brand

    // First letter of the first word and, with two words or more, of the last; "?" for no words.
    function initialsOf(text) {
        const words = String(text).trim().split(/\s+/).filter(w => w.length > 0)
        if (words.length === 0)
            return "?"
        let s = Array.from(words[0])[0]
        if (words.length > 1)
            s += Array.from(words[words.length - 1])[0]
        return s.toUpperCase()
    }

    width: diameter
    height: diameter
    radius: diameter / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)

    Text {
        objectName: "initials.text"
        anchors.centerIn: parent
        text: avatar.initialsOf(avatar.name)
        color: avatar.tint
        font.family: Qv.fontFamily
        font.weight: 800
        // Grows with the text size, but stays inside the circle.
        font.pixelSize: Math.max(1, Math.round(Math.min(0.38 * Qv.textFactor, 0.5) * avatar.diameter))
        textFormat: Text.PlainText
    }
}
