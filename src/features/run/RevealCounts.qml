import QtQuick
import Quorvant

// After the reveal: how many were right, wrong and silent, as three large pills aligned to the end.
Flow {
    id: counts
    property string correctText
    property string wrongText
    property string noAnswerText
    property bool large: true
    spacing: 12
    layoutDirection: Qt.RightToLeft

    // Laid out right to left, so the last pill stands first.
    Pill {
        large: counts.large
        color: Theme.stageMuted
        iconName: "remove_circle_outline"
        label: counts.noAnswerText
        Accessible.role: Accessible.StaticText
        Accessible.name: label
    }
    Pill {
        large: counts.large
        color: Theme.coral
        iconName: "cancel"
        label: counts.wrongText
        Accessible.role: Accessible.StaticText
        Accessible.name: label
    }
    Pill {
        objectName: "reveal.correct"
        large: counts.large
        color: Theme.correctGreen
        iconName: "check_circle"
        label: counts.correctText
        Accessible.role: Accessible.StaticText
        Accessible.name: label
    }
}
