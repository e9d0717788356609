import QtQuick
import QtQuick.Templates as T
import Quorvant

// An on/off switch in the brand colour. Give it accessibleName when no visible label sits inside it. The
// template gives a screen reader its role and checked state; Return, Enter and a screen reader's press or
// toggle flip it as a click does.
T.Switch {
    id: control
    property string accessibleName: text
    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName
    PressRelay { control: control; flips: true }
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
        color: control.checked ? Theme.brand : Theme.line
        FocusRing { control: control; radiusInside: 16 }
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
