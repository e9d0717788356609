import QtQuick
import QtQuick.Templates as T
import Quorvant

// The keyboard focus mark of a light-screen control: a brand ring just outside it, shown only when the focus
// came from the keyboard. Put it in the control's background and give it the control.
Rectangle {
    property T.Control control: null
    property real radiusInside: 16

    visible: control !== null && control.visualFocus
    anchors.fill: parent
    anchors.margins: -4
    radius: radiusInside + 4
    color: "transparent"
    border.width: 2
    border.color: Theme.brand
}
