import QtQuick
import QtQuick.Templates as T

// The theme's scroll bar: a thin rounded thumb that shows while the content moves and fades after, or, with
// alwaysShown, for as long as there is more than the area shows (so a reader sees that it scrolls).
// Attach it as T.ScrollBar.vertical (or ScrollBar.vertical where the controls are imported).
T.ScrollBar {
    id: control
    property bool alwaysShown: false

    policy: !alwaysShown ? T.ScrollBar.AsNeeded : size < 0.999 ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 2
    visible: control.policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 6 : 2
        implicitHeight: control.interactive ? 6 : 2

        radius: width / 2
        color: control.pressed ? control.palette.dark : control.palette.mid
        opacity: 0.0

        states: State {
            name: "active"
            when: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
            PropertyChanges { control.contentItem.opacity: 0.75 }
        }

        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: control.contentItem; duration: 200; property: "opacity"; to: 0.0 }
            }
        }
    }
}
