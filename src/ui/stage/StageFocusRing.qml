import QtQuick
import Quorvant

// The keyboard focus mark of stage controls: a bright ring just outside the control.
Rectangle {
    anchors.fill: parent
    anchors.margins: -5
    radius: 20
    color: "transparent"
    border.width: 3
    border.color: Theme.aqua
}
