import QtQuick
import Quorvant

// A white card: radius 20, a 1-wide border in `line`, content clipped. With a tap action the whole card
// answers a tap with a press ripple.
Item {
    id: card
    default property alias content: inner.data
    property real padding: 20
    // A function to run on a tap; null makes the card inert.
    property var tapAction: null
    readonly property bool pressed: tap.pressed
    signal tapped()

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 20
        color: "white"
        clip: true

        Item {
            id: inner
            anchors.fill: parent
            anchors.margins: card.padding
        }

        // Ripple: grows from the press point, then fades.
        Rectangle {
            id: ripple
            property real cx: 0
            property real cy: 0
            property real r: 0
            x: cx - r
            y: cy - r
            width: 2 * r
            height: 2 * r
            radius: r
            color: Qv.brand
            opacity: 0
        }
        ParallelAnimation {
            id: rippleIn
            NumberAnimation {
                target: ripple
                property: "r"
                from: 12
                to: Math.hypot(surface.width, surface.height)
                duration: 420
                easing.type: Easing.OutCubic
            }
            NumberAnimation { target: ripple; property: "opacity"; from: 0.14; to: 0.10; duration: 420 }
        }
        NumberAnimation {
            id: rippleOut
            target: ripple
            property: "opacity"
            to: 0
            duration: 260
        }
    }

    // Border on top of the content, so clipped images keep the rounded frame.
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: Qv.line
    }

    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: card.tapAction !== null && card.tapAction !== undefined
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressed: mouse => {
            rippleOut.stop()
            ripple.cx = mouse.x
            ripple.cy = mouse.y
            rippleIn.restart()
        }
        onReleased: rippleOut.restart()
        onCanceled: rippleOut.restart()
        onClicked: {
            card.tapped()
            if (typeof card.tapAction === "function")
                card.tapAction()
        }
    }
}
