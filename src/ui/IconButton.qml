import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quorvant

// A round icon-only button, 64 x 64: its tooltip is also its accessible name. Focus shows as a ring.
T.ToolButton {
    id: control
    property string iconName
    property string tooltip
    property color iconColor: Qv.ink
    property real iconSize: 30

    implicitWidth: 64
    implicitHeight: 64
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: control.clicked()
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Icon { name: control.iconName; size: control.iconSize; color: control.iconColor }
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.iconColor
            opacity: control.down ? 0.16 : control.hovered ? 0.08 : 0
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            visible: control.visualFocus
            border.width: 2
            border.color: control.iconColor
        }
    }
}
