import QtQuick
import QtQuick.Templates as T
import Quorvant

// An on/off switch in the brand colour.
T.Switch {
    id: control
    implicitWidth: 64
    implicitHeight: 48
    padding: 0
    hoverEnabled: true

    indicator: Rectangle {
        x: (control.width - width) / 2
        y: (control.height - height) / 2
        width: 56
        height: 32
        radius: 16
        color: control.checked ? Qv.brand : Qv.line
        border.width: control.visualFocus ? 2 : 0
        border.color: Qv.ink
        Rectangle {
            width: 24
            height: 24
            radius: 12
            y: 4
            x: control.checked ? parent.width - width - 4 : 4
            color: "white"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Item {}
}
