import QtQuick
import Quorvant

// The pull-to-refresh mark at the top of a list: follows the pull, then turns while the reload runs.
Item {
    id: indicator
    // The list it belongs to.
    property Flickable flickable
    // The reload is under way.
    property bool busy: false
    readonly property real pull: flickable ? Math.max(0, flickable.originY - flickable.contentY) : 0

    width: 48
    height: 48
    z: 10
    anchors.horizontalCenter: parent.horizontalCenter
    y: busy ? 16 : Math.min(pull, 96) - height
    visible: busy || pull > 4

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "white"
        border.width: 1
        border.color: Theme.line
    }
    Icon {
        anchors.centerIn: parent
        name: "refresh"
        size: 28
        color: Theme.brand
        rotation: indicator.busy ? 0 : indicator.pull * 3
        RotationAnimator on rotation {
            running: indicator.busy
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}
