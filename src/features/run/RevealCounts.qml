import QtQuick
import Quorvant

// After the reveal: how many were right, wrong and silent, as three large pills aligned to the end. They stand
// in the order they are read, so a screen reader meets them as they are seen: right, wrong, silent.
Item {
    id: counts
    objectName: "reveal.counts"
    property string correctText
    property string wrongText
    property string noAnswerText
    property bool large: true

    implicitWidth: flow.natural
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        // On one line when the room allows, against the end; otherwise the lines fill the room.
        readonly property real natural: correct.implicitWidth + wrong.implicitWidth + silent.implicitWidth + 2 * spacing
        width: Math.min(counts.width, natural)
        x: counts.width - width
        spacing: 12

        Pill {
            id: correct
            objectName: "reveal.correct"
            large: counts.large
            color: Theme.correctGreen
            iconName: "check_circle"
            label: counts.correctText
            Accessible.role: Accessible.StaticText
            Accessible.name: label
        }
        Pill {
            id: wrong
            large: counts.large
            color: Theme.coral
            iconName: "cancel"
            label: counts.wrongText
            Accessible.role: Accessible.StaticText
            Accessible.name: label
        }
        Pill {
            id: silent
            large: counts.large
            color: Theme.stageMuted
            iconName: "remove_circle_outline"
            label: counts.noAnswerText
            Accessible.role: Accessible.StaticText
            Accessible.name: label
        }
    }
}
