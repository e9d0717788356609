import QtQuick
import Quorvant

// Centred spinner (56 x 56, stroke 5, drawn on a canvas so every renderer shows it) with an optional caption below.
Item {
    id: loading
    property string caption
    property bool onStage: false

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 20

        Canvas {
            id: spinner
            objectName: "loading.spinner"
            property real sweep
            width: 56
            height: 56
            anchors.horizontalCenter: parent.horizontalCenter
            antialiasing: true
            onSweepChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.lineWidth = 5
                ctx.lineCap = "round"
                ctx.strokeStyle = loading.onStage ? Qv.aqua : Qv.brand
                ctx.beginPath()
                ctx.arc(28, 28, 25.5, -Math.PI / 2, -Math.PI / 2 + sweep * Math.PI / 180)
                ctx.stroke()
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1100
                loops: Animation.Infinite
                running: loading.visible
            }
            SequentialAnimation on sweep {
                running: loading.visible
                loops: Animation.Infinite
                NumberAnimation { from: 60; to: 280; duration: 700; easing.type: Easing.InOutCubic }
                NumberAnimation { from: 280; to: 60; duration: 700; easing.type: Easing.InOutCubic }
            }
        }

        QvText {
            visible: loading.caption !== ""
            role: "titleLarge"
            text: loading.caption
            color: loading.onStage ? Qv.stageMuted : Qv.inkMuted
            horizontalAlignment: Text.AlignHCenter
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, loading.width > 0 ? loading.width : implicitWidth)
            wrapMode: Text.WordWrap
        }
    }
}
