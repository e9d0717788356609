import QtQuick
import Quorvant

// The floating message bar: navy, 640 wide, white text in title medium, radius 16. One at a time;
// it hides by itself.
Rectangle {
    id: bar
    objectName: "toast"
    property int durationMs: 4000
    property string message
    readonly property bool showing: state === "shown"

    function show(text) {
        message = text
        state = "shown"
        hideTimer.restart()
    }
    function hide() {
        hideTimer.stop()
        state = ""
    }

    width: Math.min(640, parent ? parent.width - 48 : 640)
    implicitHeight: Math.max(64, label.implicitHeight + 40)
    height: implicitHeight
    radius: 16
    color: Qv.navy
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: parent ? parent.height + 8 : 0
    opacity: 0
    visible: opacity > 0

    QvText {
        id: label
        objectName: "toast.text"
        anchors.verticalCenter: parent.verticalCenter
        x: 24
        width: parent.width - 48
        role: "titleMedium"
        color: "white"
        text: bar.message
        wrapMode: Text.WordWrap
    }

    Timer {
        id: hideTimer
        interval: bar.durationMs
        onTriggered: bar.state = ""
    }

    states: State {
        name: "shown"
        PropertyChanges {
            target: bar
            y: bar.parent ? bar.parent.height - bar.height - 24 : 0
            opacity: 1
        }
    }
    transitions: [
        Transition {
            to: "shown"
            NumberAnimation { properties: "y,opacity"; duration: 200; easing.type: Easing.OutCubic }
        },
        Transition {
            from: "shown"
            NumberAnimation { properties: "y,opacity"; duration: 160; easing.type: Easing.InCubic }
        }
    ]

    // A tap dismisses early.
    TapHandler { onTapped: bar.hide() }
}
