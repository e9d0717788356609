import QtQuick
import QtQuick.Templates as T
import Quorvant

// The theme's buttons. kind: "filled" (the main action), "outlined" or "text"; danger turns a filled
// button red. Minimum 120 x 64 (text buttons 64 x 56), padding 28 x 16, radius 16, label large, icon 26.
T.Button {
    id: control
    property string kind: "filled"
    property bool danger: false
    property string iconName
    // A label colour for a button on a dark surface (the message bar); undefined keeps the theme's.
    property var labelColorOverride: undefined

    readonly property bool filled: kind === "filled"
    readonly property bool outlined: kind === "outlined"
    readonly property color fillColor: danger ? Qv.dangerRed : Qv.brand
    readonly property color labelColor: labelColorOverride !== undefined && enabled ? labelColorOverride
                                      : !enabled ? Qv.inkFaint
                                      : filled ? "white"
                                      : outlined ? Qv.ink
                                      : (danger ? Qv.dangerRed : Qv.brand)

    implicitWidth: Math.max(kind === "text" ? 64 : 120, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(kind === "text" ? 56 : 64, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 28
    rightPadding: 28
    topPadding: 16
    bottomPadding: 16
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    // The icon sits in the line of text, so it grows with the text size.
    readonly property real iconSize: 26 * Qv.textFactor
    readonly property real iconPart: iconName !== "" ? iconSize + 10 : 0

    contentItem: Item {
        implicitWidth: control.iconPart + label.implicitWidth
        implicitHeight: Math.max(control.iconName !== "" ? control.iconSize : 0, label.implicitHeight)
        // Centred as a group; the label gives way (elided) when the button is narrow.
        readonly property real groupWidth: Math.min(width, implicitWidth)
        Icon {
            id: icon
            visible: control.iconName !== ""
            x: (parent.width - parent.groupWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: control.iconSize
            color: control.labelColor
        }
        QvText {
            id: label
            x: (parent.width - parent.groupWidth) / 2 + control.iconPart
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.groupWidth - control.iconPart)
            role: "labelLarge"
            text: control.text
            color: control.labelColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        radius: 16
        color: !control.filled ? "transparent"
             : !control.enabled ? Qv.brandTint
             : control.fillColor
        border.width: control.outlined ? 1.5 : 0
        border.color: control.visualFocus ? Qv.brand : Qv.line

        // Hover and press overlay.
        Rectangle {
            anchors.fill: parent
            anchors.margins: control.outlined ? 1.5 : 0
            radius: parent.radius
            color: control.filled ? "white" : Qv.brand
            opacity: !control.enabled ? 0
                   : control.down ? (control.filled ? 0.18 : 0.12)
                   : control.hovered ? (control.filled ? 0.08 : 0.06)
                   : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        // Focus ring for keyboard use.
        Rectangle {
            visible: control.visualFocus
            anchors.fill: parent
            anchors.margins: -4
            radius: parent.radius + 4
            color: "transparent"
            border.width: 2
            border.color: Qv.brand
        }
    }
}
