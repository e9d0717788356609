import QtQuick
import Quorvant

// One student's name in the lobby. Joined: aqua, title medium, and a pop-in when it first appears.
// Not joined: outlined and muted, no entrance.
Item {
    id: chip
    required property string name
    property bool joined: true
    // Off for chips that should appear as they are (a list shown at once).
    property bool animateEntrance: joined

    readonly property real padX: joined ? 14 : 10
    readonly property real padY: joined ? 10 : 6

    implicitWidth: label.implicitWidth + 2 * padX
    implicitHeight: label.implicitHeight + 2 * padY

    Accessible.role: Accessible.StaticText
    Accessible.name: name

    Item {
        id: body
        anchors.fill: parent
        transformOrigin: Item.Center
        scale: chip.animateEntrance ? 0 : 1
        opacity: chip.animateEntrance ? 0 : 1

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.joined ? Qt.rgba(Theme.aqua.r, Theme.aqua.g, Theme.aqua.b, 0.14) : "transparent"
            border.width: 1
            border.color: chip.joined ? Qt.rgba(Theme.aqua.r, Theme.aqua.g, Theme.aqua.b, 0.5) : Theme.stagePanel
        }
        QvText {
            Accessible.ignored: true
            id: label
            anchors.centerIn: parent
            role: chip.joined ? Theme.TitleMedium : Theme.BodyMedium
            text: chip.name
            color: chip.joined ? Theme.stageText : Theme.stageMuted
            maximumLineCount: 1
        }
    }

    // Runs once per delegate: a chip that stays in the list keeps its delegate and never pops in again.
    // Animators: run by the scene graph itself, so the many chips popping in while a class joins do not make
    // the rest of the screen wait for them each frame.
    ParallelAnimation {
        id: entrance
        ScaleAnimator {
            target: body; from: 0; to: 1; duration: 420
            easing.type: Easing.OutBack
        }
        OpacityAnimator {
            // The opacity follows the same curve, held within 0 to 1 while the scale overshoots.
            target: body; from: 0; to: 1; duration: 420
            easing.type: Easing.OutCubic
        }
    }
    Component.onCompleted: if (animateEntrance) entrance.start()
}
