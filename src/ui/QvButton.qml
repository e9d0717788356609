import QtQuick
import QtQuick.Templates as T
import Quorvant

// The theme's buttons, one component for all of them.
// kind: QvButton.Filled (the main action), Outlined, Text or Icon (a 64 x 64 round button showing only
// iconName; give it an accessibleName). danger turns a filled button red and an outlined or text button's
// label and border red. stageLook gives it the dark stage's look (stage text colour, light press overlay, the
// stage's focus ring). An icon button shows its accessible name as a tooltip. busy shows a spinner in place of the icon and keeps the enabled look; the caller
// disables the button while busy.
// Sizes: minimum 120 x 64 (text 64 x 56, icon 64 x 64), padding 28 x 16, radius 16, label large, icon 26
// (30 on an icon button).
T.Button {
    id: control
    enum Kind { Filled, Outlined, Text, Icon }
    property int kind: QvButton.Filled
    property bool danger: false
    property string iconName
    property bool busy: false
    // The label's Theme.TextRole; a screen's one big action may use a larger one.
    property int labelRole: Theme.LabelLarge
    // Raised minimum size, for a screen's main action.
    property real minimumWidth: kind === QvButton.Icon || kind === QvButton.Text ? 64 : 120
    property real minimumHeight: kind === QvButton.Icon ? 64 : kind === QvButton.Text ? 56 : 64
    // A colour for label and icon other than the kind's own (a text button on the dark stage); transparent
    // keeps the kind's colour.
    property color labelColorOverride: "transparent"
    // What a screen reader says; an icon button has no visible text, so give it one.
    property string accessibleName: text
    property bool stageLook: false
    // A fill other than the kind's own (the stage's main button takes the colour it is given).
    property color fillColor: accent
    property real cornerRadius: iconOnly ? height / 2 : 16
    // Overrides the label role's weight when above 0.
    property int labelWeight: 0
    // The icon sits in the line of text, so it grows with the text size; an icon button's is fixed.
    property real iconSize: iconOnly ? 30 : 26 * Theme.textFactor

    readonly property bool filled: kind === QvButton.Filled
    readonly property bool outlined: kind === QvButton.Outlined
    readonly property bool iconOnly: kind === QvButton.Icon
    readonly property color accent: danger ? Theme.dangerRed : Theme.brand
    readonly property color inkColor: labelColorOverride.a > 0 ? labelColorOverride
                                    : filled ? "white"
                                    : stageLook ? Theme.stageText
                                    : outlined || iconOnly ? (danger ? Theme.dangerRed : Theme.ink)
                                    : accent
    // Disabled on the stage, a button keeps its own colours, faded; on a light screen it turns grey.
    readonly property color labelColor: enabled || busy ? inkColor
                                      : stageLook ? Qt.rgba(inkColor.r, inkColor.g, inkColor.b, filled ? 0.6 : 0.4)
                                      : Theme.inkFaint

    implicitWidth: Math.max(minimumWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(minimumHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: iconOnly ? 0 : 28
    rightPadding: iconOnly ? 0 : 28
    topPadding: iconOnly ? 0 : 16
    bottomPadding: iconOnly ? 0 : 16
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: if (enabled) clicked()

    // Space presses every button; Enter and Return too.
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    T.ToolTip.visible: iconOnly && hovered && accessibleName !== ""
    T.ToolTip.text: accessibleName
    T.ToolTip.delay: 400

    readonly property bool showsIcon: iconName !== "" || busy
    readonly property real iconPart: iconOnly ? iconSize : showsIcon ? iconSize + 10 : 0

    contentItem: Item {
        implicitWidth: control.iconPart + (control.iconOnly ? 0 : label.implicitWidth)
        implicitHeight: Math.max(control.showsIcon ? control.iconSize : 0, control.iconOnly ? 0 : label.implicitHeight)
        // Centred as a group; the label gives way (elided) when the button is narrow.
        readonly property real groupWidth: Math.min(width, implicitWidth)
        Icon {
            id: icon
            objectName: "button.icon"
            visible: control.iconName !== "" && !control.busy
            x: (parent.width - parent.groupWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: control.iconSize
            color: control.labelColor
        }
        // Made only while busy: a screen of buttons does not carry a canvas and its animations each.
        Loader {
            active: control.busy
            x: (parent.width - parent.groupWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            // A Loader of this Qt cannot create a component bound to its file (pragma ComponentBehavior:
            // Bound), so the one it loads here stays unbound and reaches this file's ids through the context,
            // which qmllint cannot follow.
            sourceComponent: Spinner {
                objectName: "button.spinner"
                size: Math.min(control.iconSize, 30) // qmllint disable unqualified
                strokeWidth: 3
                color: control.labelColor // qmllint disable unqualified
            }
        }
        QvText {
            Accessible.ignored: true
            id: label
            visible: !control.iconOnly
            x: (parent.width - parent.groupWidth) / 2 + control.iconPart
            anchors.verticalCenter: parent.verticalCenter
            // Its own width whenever the group has its own (a difference of rounding must not cut it).
            width: parent.width + 0.5 >= parent.implicitWidth ? implicitWidth
                                                        : Math.max(0, parent.groupWidth - control.iconPart)
            role: control.labelRole
            weight: control.labelWeight
            text: control.text
            color: control.labelColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        implicitWidth: control.minimumWidth
        implicitHeight: control.minimumHeight
        radius: control.cornerRadius
        color: !control.filled ? "transparent"
             : control.enabled || control.busy ? control.fillColor
             : control.stageLook ? Qt.rgba(control.fillColor.r, control.fillColor.g, control.fillColor.b, 0.35)
             : Theme.brandTint
        opacity: control.filled && control.busy ? 0.75 : 1
        border.width: !control.outlined ? 0 : control.stageLook ? 2 : 1.5
        border.color: control.danger ? Theme.dangerRed
                    : control.stageLook ? (control.enabled ? Theme.stageMuted
                                                         : Qt.rgba(Theme.stageMuted.r, Theme.stageMuted.g, Theme.stageMuted.b, 0.4))
                    : control.visualFocus ? Theme.brand : Theme.line

        // Hover and press overlay.
        Rectangle {
            anchors.fill: parent
            anchors.margins: parent.border.width
            radius: Math.max(0, parent.radius - anchors.margins)
            readonly property bool light: control.filled || control.stageLook
            color: light ? "white" : control.accent
            opacity: !control.enabled ? 0
                   : control.down ? (light ? 0.18 : 0.12)
                   : control.hovered ? (light ? 0.08 : 0.06)
                   : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        FocusRing {
            control: control
            radiusInside: control.cornerRadius
            stageLook: control.stageLook
        }
    }
}
