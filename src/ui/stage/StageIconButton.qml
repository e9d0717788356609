import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quorvant

// A round icon-only button on the stage (close, sound, full screen, menu). Its accessible name and tooltip
// are the short description in `text`.
T.ToolButton {
    id: control
    property string iconName
    property color color: Qv.stageText
    property real iconSize: 30

    implicitWidth: 64
    implicitHeight: 64
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    display: T.AbstractButton.IconOnly

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    ToolTip.visible: hovered && text !== ""
    ToolTip.text: text
    ToolTip.delay: 400

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.color
        }
    }
    background: Rectangle {
        radius: width / 2
        color: control.down ? Qt.rgba(1, 1, 1, 0.16) : control.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        StageFocusRing { visible: control.visualFocus; radius: width / 2 }
    }
}
