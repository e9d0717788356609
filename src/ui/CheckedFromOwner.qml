import QtQuick
import QtQuick.Templates as T

// Keeps a checkable kit control showing the checked state its owner sets. The template changes checked by
// itself on a click (and unchecks its exclusive siblings); once the owner has answered the click, each control
// shows the owner's value again, so a click the owner does not take leaves no mark. Put one inside the
// control, give it the control and bind checked to the owner's value.
QtObject {
    id: owned
    required property T.AbstractButton control
    property bool checked: false

    function show() {
        if (control && control.checked !== checked)
            control.checked = Qt.binding(() => owned.checked)
    }

    Component.onCompleted: control.checked = Qt.binding(() => owned.checked)

    property Connections changes: Connections {
        target: owned.control
        function onCheckedChanged() {
            if (owned.control.checked !== owned.checked)
                owned.answered.restart()
        }
    }
    // Once the event that changed checked (a click and the owner's answer to it) has been handled.
    property Timer answered: Timer {
        interval: 0
        onTriggered: owned.show()
    }
}
