import QtQuick
import QtQuick.Templates as T

// How the kit's controls are pressed besides a click and Space (which the template handles): Return, Enter
// and a screen reader's press and toggle actions act on the control as a click does. Put one inside the
// control and give it the control.
QtObject {
    id: relay
    required property T.AbstractButton control
    // A switch flips with the press and reports toggled, as a click on it does. The kit's other controls
    // only report clicked: their owners set what they show.
    property bool flips: false

    function press() {
        if (!control.enabled)
            return
        if (flips) {
            control.toggle()
            control.toggled()
        }
        control.clicked()
    }

    property Connections keys: Connections {
        target: relay.control.Keys
        function onReturnPressed() { relay.press() }
        function onEnterPressed() { relay.press() }
    }
    // Without these handlers Qt would flip a check box or radio button's checked by itself and leave its
    // owner untold, and a page tab would offer no press at all.
    property Connections actions: Connections {
        target: relay.control.Accessible
        function onPressAction() { relay.press() }
        function onToggleAction() { relay.press() }
    }
}
