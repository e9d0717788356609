import QtQuick
import Quorvant

// The floating message bar: navy, 640 wide, white text in title medium, radius 16. One at a time;
// it hides by itself unless it persists, and may carry one action ("Open") that closes it when tapped.
// Screen readers announce it: it is a notification whose name is the message, and each new message shows it
// afresh (screen readers read a notification when it appears; this Qt has no event to announce a text).
Rectangle {
    id: bar
    objectName: "toast"
    property int durationMs: 4000
    property string message
    property string actionLabel
    property bool persist: false
    // How long the message on screen stays (a plain toast: durationMs).
    property int shownDurationMs: durationMs
    readonly property bool showing: state === "shown"
    signal actionTriggered()

    function show(text) {
        showMessage(text, "", bar.durationMs, false)
    }
    function showMessage(text, label, duration, persistent) {
        message = text
        actionLabel = label
        persist = persistent
        shownDurationMs = duration
        state = "shown"
        // A message that replaces one still on screen is announced too.
        announcer.visible = false
        announcer.visible = true
        if (persist)
            hideTimer.stop()
        else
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
    color: Theme.navy
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: parent ? parent.height + 8 : 0
    opacity: 0
    visible: opacity > 0

    // A tap dismisses early (below the action, which takes its own taps).
    TapHandler { onTapped: bar.hide() }

    Item {
        id: announcer
        objectName: "toast.announcer"
        anchors.fill: parent
        Accessible.role: Accessible.Notification
        Accessible.name: bar.message
    }

    QvText {
        id: label
        objectName: "toast.text"
        anchors.verticalCenter: parent.verticalCenter
        x: 24
        width: parent.width - 48 - (action.visible ? action.width + 12 : 0)
        role: Theme.TitleMedium
        color: "white"
        text: bar.message
        wrapMode: Text.WordWrap
        Accessible.ignored: true
    }

    QvButton {
        id: action
        objectName: "toast.action"
        visible: bar.actionLabel !== ""
        kind: QvButton.Text
        text: bar.actionLabel
        labelColorOverride: Theme.aqua
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        onClicked: {
            bar.hide()
            bar.actionTriggered()
        }
    }

    Timer {
        id: hideTimer
        interval: bar.shownDurationMs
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
}
