import QtQuick
import QtQuick.Templates as T
import Quorvant

// The stage's main button: filled with its colour, label and icon in navy, at least 260 x 80. While busy it
// takes no presses and shows a spinner where the icon was.
T.Button {
    id: control
    property string iconName
    property bool busy: false
    property color color: Qv.aqua

    readonly property real iconSize: 34 * Math.min(Qv.textFactor, 1.4)
    readonly property color inkColor: enabled ? Qv.navy : Qt.rgba(Qv.navy.r, Qv.navy.g, Qv.navy.b, 0.6)

    enabled: !busy
    implicitWidth: Math.max(260, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(80, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 36
    rightPadding: 36
    topPadding: 18
    bottomPadding: 18
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Item {
        readonly property bool showsIcon: control.busy || control.iconName !== ""
        readonly property real iconPart: showsIcon ? Math.max(control.iconSize, 30) + 14 : 0
        implicitWidth: iconPart + label.implicitWidth
        implicitHeight: Math.max(control.iconSize, label.implicitHeight)
        readonly property real groupWidth: Math.min(width, implicitWidth)

        Item {
            id: iconBox
            visible: parent.showsIcon
            x: (parent.width - parent.groupWidth) / 2
            width: Math.max(control.iconSize, 30)
            height: width
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                anchors.centerIn: parent
                visible: !control.busy
                name: control.iconName
                size: control.iconSize
                color: control.inkColor
            }
            Spinner {
                objectName: "stageButton.spinner"
                anchors.centerIn: parent
                visible: control.busy
                size: 30
                strokeWidth: 3
                color: Qv.navy
            }
        }
        QvText {
            id: label
            x: (parent.width - parent.groupWidth) / 2 + parent.iconPart
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.groupWidth - parent.iconPart)
            role: "headlineSmall"
            weight: Font.Bold
            text: control.text
            color: control.inkColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        radius: 22
        color: control.enabled ? control.color
                               : Qt.rgba(control.color.r, control.color.g, control.color.b, 0.35)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "white"
            opacity: !control.enabled ? 0 : control.down ? 0.22 : control.hovered ? 0.1 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        StageFocusRing { visible: control.visualFocus; radius: parent.radius }
    }
}
