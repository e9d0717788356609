import QtQuick
import Quorvant

// A bar with rounded ends on the stage: the track in the panel colour, the share in aqua, gliding to a new
// value.
Item {
    id: bar
    property real value: 0
    property int duration: 300
    property color color: Theme.aqua

    implicitHeight: 14
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Math.round(value * 100) + " %"

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.stagePanel
    }
    Rectangle {
        height: parent.height
        radius: height / 2
        width: Math.max(0, Math.min(1, bar.value)) * parent.width
        visible: width > 0
        color: bar.color
        Behavior on width { NumberAnimation { duration: bar.duration; easing.type: Easing.OutCubic } }
    }
}
