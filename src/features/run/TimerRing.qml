import QtQuick
import QtQuick.Shapes
import Quorvant

// The question's countdown: a ring that empties as the time runs out, the whole seconds left in its middle,
// coral for the last five seconds, and a lock once the time is up or the answers are locked.
Item {
    id: ring
    // The LiveQuestion, or null between questions.
    property var question
    property bool stopped: false
    property real size: 120

    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.StaticText
    Accessible.name: clock.locked ? L10n.answersLocked : String(clock.seconds)

    TimerRingModel {
        id: clock
        sounds: App.sounds
        question: ring.question
        stopped: ring.stopped
    }

    readonly property real stroke: 10
    readonly property real radius: (size - stroke) / 2

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.stagePanel
            strokeWidth: ring.stroke
            fillColor: "transparent"
            PathAngleArc {
                centerX: ring.size / 2
                centerY: ring.size / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: clock.color
            strokeWidth: ring.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.size / 2
                centerY: ring.size / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: -90
                sweepAngle: clock.locked ? 0 : 360 * clock.fraction
            }
        }
    }

    Icon {
        anchors.centerIn: parent
        visible: clock.locked
        name: "lock"
        size: ring.size * 0.38
        color: Theme.amber
    }
    Text {
        objectName: "question.timer"
        anchors.centerIn: parent
        visible: !clock.locked
        text: clock.seconds
        color: clock.color
        // The display size of the type scale, made smaller when the number (three digits for a long question)
        // would not fit inside the ring's stroke.
        width: ring.size - 2 * ring.stroke - 6
        height: width
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.Fit
        minimumPixelSize: 10
        font.family: Theme.displayMedium.family
        font.weight: Font.Bold
        font.pixelSize: Math.min(Theme.displayMedium.pixelSize, ring.size * 0.42)
        textFormat: Text.PlainText
    }
}
