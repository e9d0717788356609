import QtQuick
import QtQuick.Templates as T
import Quorvant

// The keyboard focus mark of every control: a ring just outside it, shown only when the focus came from the
// keyboard. Put it in the control's background (or the part it rings) and give it the control. On light
// screens it is a brand ring; with stageLook it is the stage's brighter, wider aqua ring, seen across a
// classroom. A control whose edge is clipped by its container draws it on its edge (anchors.margins: 0).
Rectangle {
    objectName: "focusRing"
    property T.Control control: null
    property real radiusInside: 16
    property bool stageLook: false
    readonly property real gap: stageLook ? 5 : 4

    visible: control !== null && control.visualFocus
    anchors.fill: parent
    anchors.margins: -gap
    radius: radiusInside + gap
    color: "transparent"
    border.width: stageLook ? 3 : 2
    border.color: stageLook ? Theme.aqua : Theme.brand
}
