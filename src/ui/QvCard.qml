import QtQuick
import Quorvant

// A white card: radius 20, a 1-wide border in `line`. A tappable card answers a tap as a whole (or
// Space/Enter when focused) with a press ripple clipped to its rounded shape. Interactive children (buttons,
// check rows) sit above the tap area, so they keep their own presses.
// Content is clipped to the largest rectangle that stays inside the rounded corners, so nothing ever pokes
// out of the round edge; with the usual padding the content never reaches that inset.
Item {
    id: card
    default property alias content: inner.data
    property real padding: 20
    readonly property real radius: 20
    // Whether the card answers a tap (with `tapped`); an inert card leaves its presses to its children.
    property bool tappable: false
    readonly property bool pressed: tap.pressed
    // What a screen reader says for a tappable card.
    property string accessibleName
    signal tapped()

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    activeFocusOnTab: tappable
    Accessible.role: tappable ? Accessible.Button : Accessible.Grouping
    Accessible.name: accessibleName
    Accessible.focusable: tappable
    Accessible.onPressAction: card.activate()
    Keys.onSpacePressed: event => { if (card.tappable) { card.ripple(width / 2, height / 2); card.activate() } else event.accepted = false }
    Keys.onReturnPressed: event => { if (card.tappable) { card.ripple(width / 2, height / 2); card.activate() } else event.accepted = false }
    Keys.onEnterPressed: event => { if (card.tappable) { card.ripple(width / 2, height / 2); card.activate() } else event.accepted = false }

    function activate() {
        if (!tappable)
            return
        tapped()
    }
    function ripple(x, y) {
        rippleOut.stop()
        rippleCanvas.cx = x
        rippleCanvas.cy = y
        rippleIn.restart()
        releaseLater.restart()
    }

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: card.radius
        color: "white"
    }

    // Under the content: a child that takes presses (a button) gets them first.
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: card.tappable
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressed: mouse => {
            releaseLater.stop()
            rippleOut.stop()
            rippleCanvas.cx = mouse.x
            rippleCanvas.cy = mouse.y
            rippleIn.restart()
        }
        onReleased: rippleOut.restart()
        onCanceled: rippleOut.restart()
        onClicked: card.activate()
    }

    Item {
        id: clipper
        objectName: "card.clip"
        // The corner circles' centres sit radius in from each side; a rectangle inset by
        // radius * (1 - 1/sqrt 2) touches them only at the arcs.
        readonly property real inset: Math.ceil(card.radius * (1 - Math.SQRT1_2))
        anchors.fill: parent
        anchors.margins: inset
        clip: true
        Item {
            id: inner
            x: card.padding - clipper.inset
            y: card.padding - clipper.inset
            width: card.width - 2 * card.padding
            height: card.height - 2 * card.padding
        }
    }

    // The ripple, drawn through a rounded-rectangle clip path so it follows the corners.
    Canvas {
        id: rippleCanvas
        objectName: "card.ripple"
        property real cx: 0
        property real cy: 0
        property real r: 0
        property real strength: 0
        anchors.fill: parent
        visible: strength > 0
        onRChanged: requestPaint()
        onStrengthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (strength <= 0)
                return
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, card.radius, card.radius)
            ctx.clip()
            ctx.globalAlpha = strength
            ctx.fillStyle = Theme.brand
            ctx.beginPath()
            ctx.arc(cx, cy, r, 0, 2 * Math.PI)
            ctx.fill()
        }
    }
    ParallelAnimation {
        id: rippleIn
        NumberAnimation {
            target: rippleCanvas
            property: "r"
            from: 12
            to: Math.hypot(card.width, card.height)
            duration: 420
            easing.type: Easing.OutCubic
        }
        NumberAnimation { target: rippleCanvas; property: "strength"; from: 0.14; to: 0.10; duration: 420 }
    }
    NumberAnimation {
        id: rippleOut
        target: rippleCanvas
        property: "strength"
        to: 0
        duration: 260
    }
    // A key press has no release to end the ripple.
    Timer {
        id: releaseLater
        interval: 200
        onTriggered: rippleOut.restart()
    }

    // Border on top of the content, so clipped images keep the rounded frame; brand when focused by keyboard.
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: card.activeFocus ? 2.5 : 1
        border.color: card.activeFocus ? Theme.brand : Theme.line
    }
}
