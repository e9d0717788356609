pragma ComponentBehavior: Bound
import QtQuick
import Quorvant

// A round medal in the badge's colour with a soft glow: the rank inside when a number is given, else a
// trophy.
Item {
    id: medal
    property int badge: Live.LiveBadge.None
    // A number to show, or undefined for the trophy.
    property var number: undefined
    property real diameter: 44

    readonly property color tint: ResultRules.medalColor(badge)
    readonly property bool hasNumber: number !== undefined && number !== null

    width: diameter
    height: diameter
    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.Graphic
    Accessible.name: hasNumber ? String(number) : Format.badgeLabel(badge)

    // The glow: rings around the medal fading outward, so it shows with every renderer.
    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            readonly property real step: medal.diameter * 0.25 / 4
            readonly property real spread: step * (index + 1)
            x: -spread
            y: -spread
            width: medal.diameter + 2 * spread
            height: width
            radius: width / 2
            color: "transparent"
            border.width: step
            border.color: medal.tint
            opacity: 0.45 * (1 - index / 4)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: medal.diameter / 2
        // Diagonal, from the colour 45 % toward white at the top left to the colour itself.
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Qt.tint(medal.tint, Qt.rgba(1, 1, 1, 0.45)) }
            GradientStop { position: 1; color: medal.tint }
        }
        rotation: -45
    }

    Text {
        objectName: "medal.number"
        visible: medal.hasNumber
        anchors.centerIn: parent
        text: medal.hasNumber ? String(medal.number) : ""
        color: Theme.navy
        font.family: Theme.fontFamily
        font.weight: 800
        font.pixelSize: Math.max(1, Math.round(0.42 * medal.diameter))
        textFormat: Text.PlainText
    }

    Icon {
        visible: !medal.hasNumber
        anchors.centerIn: parent
        name: "emoji_events"
        size: 0.55 * medal.diameter
        color: Theme.navy
        opacity: 0.75
    }
}
