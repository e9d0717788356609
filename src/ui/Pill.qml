import QtQuick
import Quorvant

// A fully rounded label: optional icon, a gap, then the label on one line (elided when space runs out). A
// screen reader reads the whole label, even when it is cut on screen.
Item {
    id: pill
    property string label
    property string iconName
    property color color: Theme.brand
    // Transparent: the colour at 12 % opacity.
    property color backgroundColor: "transparent"
    property bool large: false

    Accessible.role: Accessible.StaticText
    Accessible.name: label

    readonly property real padX: large ? 20 : 12
    readonly property real padY: large ? 10 : 6
    // The icon sits in the line of text, so it grows with the text size.
    readonly property real iconSize: (large ? 26 : 18) * Theme.textFactor
    readonly property real gap: large ? 10 : 6

    Rectangle {
        anchors.fill: parent
        radius: 40
        color: pill.backgroundColor.a > 0 ? pill.backgroundColor
                                          : Qt.rgba(pill.color.r, pill.color.g, pill.color.b, 0.12)
    }
    implicitWidth: iconPart + text.implicitWidth + 2 * padX
    implicitHeight: Math.max(iconSize, text.implicitHeight) + 2 * padY

    readonly property real iconPart: iconName !== "" ? iconSize + gap : 0

    Icon {
        id: icon
        visible: pill.iconName !== ""
        x: pill.padX
        anchors.verticalCenter: parent.verticalCenter
        name: pill.iconName
        size: pill.iconSize
        color: pill.color
    }
    QvText {
        Accessible.ignored: true
        id: text
        x: pill.padX + pill.iconPart
        anchors.verticalCenter: parent.verticalCenter
        // Its own width whenever the pill has its own (a difference of rounding must not cut it).
        width: pill.width + 0.5 >= pill.implicitWidth ? implicitWidth
                                                : Math.max(0, Math.min(implicitWidth, pill.width - 2 * pill.padX - pill.iconPart))
        role: pill.large ? Theme.TitleLarge : Theme.LabelMedium
        weight: Font.Bold
        text: pill.label
        color: pill.color
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
