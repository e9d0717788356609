import QtQuick

// A circular spinner: an open arc turning round; drawn with a Canvas so it shows with every renderer.
Item {
    id: spinner
    property color color: "white"
    property real strokeWidth: 3
    property bool running: visible

    implicitWidth: 30
    implicitHeight: 30

    Canvas {
        id: arc
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = spinner.strokeWidth
            ctx.strokeStyle = spinner.color
            ctx.lineCap = "round"
            const r = Math.min(width, height) / 2 - spinner.strokeWidth
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
