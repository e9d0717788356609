import QtQuick
import Quorvant

// The auto mode strip of the run screen's top bar: what the backend does next and when, and the
// "Pause auto" / "Resume auto" button. Inputs: info (the run's AutoInfo), busy (a host command is under
// way); the button reports pauseRequested / resumeRequested.
Rectangle {
    id: strip
    objectName: "auto.status"
    // The run's AutoInfo, or null while the run has none.
    property var info
    property bool busy: false
    signal pauseRequested()
    signal resumeRequested()

    readonly property alias view: view
    readonly property color accent: view.paused ? Theme.amber : Theme.aqua

    // The text takes what the icon and the button leave; it is cut with an ellipsis when the bar is short.
    readonly property real fixedWidth: 20 + 28 + 12 + 12 + button.implicitWidth + 8
    implicitWidth: fixedWidth + statusLine.implicitWidth
    implicitHeight: Math.max(56, statusLine.implicitHeight + 16, button.implicitHeight + 8)
    radius: height / 2
    color: Qt.rgba(accent.r, accent.g, accent.b, 0.1)
    border.width: 1.5
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.45)

    AutoStatusModel {
        id: view
        active: strip.visible
    }
    Binding {
        target: view
        property: "info"
        when: strip.info !== undefined && strip.info !== null
        value: strip.info
    }

    // Placed by hand, not by a Row, so the strip lays out at once, also before it is in a window.
    Item {
        anchors.fill: parent

        Icon {
            id: icon
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            name: view.paused ? "pan_tool" : "smart_toy"
            size: 28
            color: strip.accent
        }
        QvText {
            id: statusLine
            objectName: "auto.text"
            x: icon.x + icon.width + 12
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, strip.width - strip.fixedWidth))
            role: Theme.TitleMedium
            color: Theme.stageText
            text: L10n.autoLabel + " · " + view.statusText
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: statusLine.text
        }
        QvButton {
            id: button
            objectName: view.paused ? "auto.resume" : "auto.pause"
            x: statusLine.x + statusLine.width + 12
            anchors.verticalCenter: parent.verticalCenter
            kind: QvButton.Text
            minimumHeight: 48
            leftPadding: 16
            rightPadding: 16
            topPadding: 8
            bottomPadding: 8
            labelColorOverride: strip.accent
            iconName: view.paused ? "play_arrow" : "pause"
            text: view.paused ? L10n.resumeAutoButton : L10n.pauseAutoButton
            enabled: !strip.busy
            onClicked: view.paused ? strip.resumeRequested() : strip.pauseRequested()
        }
    }
}
