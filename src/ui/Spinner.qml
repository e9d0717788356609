import QtQuick
import Quorvant

// The one circular spinner: an open arc that turns and breathes. Drawn on a canvas so every renderer
// shows it. size, strokeWidth and color set its look; it runs while visible.
Item {
    id: spinner
    property real size: 30
    property real strokeWidth: 3
    property color color: Theme.brand
    property bool running: visible

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Accessible.role: Accessible.Animation

    Canvas {
        id: arc
        // Set by the animation below from its first frame on.
        property real sweep
        anchors.fill: parent
        antialiasing: true
        onSweepChanged: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = spinner.strokeWidth
            ctx.lineCap = "round"
            ctx.strokeStyle = spinner.color
            const r = Math.max(0, Math.min(width, height) / 2 - spinner.strokeWidth / 2)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + sweep * Math.PI / 180)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1100
            loops: Animation.Infinite
            running: spinner.running
        }
        SequentialAnimation on sweep {
            running: spinner.running
            loops: Animation.Infinite
            NumberAnimation { from: 60; to: 280; duration: 700; easing.type: Easing.InOutCubic }
            NumberAnimation { from: 280; to: 60; duration: 700; easing.type: Easing.InOutCubic }
        }
    }
    onColorChanged: arc.requestPaint()
    onStrokeWidthChanged: arc.requestPaint()
}
