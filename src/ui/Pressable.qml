import QtQuick
import QtQuick.Templates as T
import Quorvant

// The base of the kit's own plain pressable controls (rows, the account button): Tab reaches it; a click,
// Space, Return, Enter and a screen reader's press action all click it (PressRelay). A screen reader hears
// a button with its accessibleName (the visible text unless set), then accessibleDescription. A control that
// is a choice, a check box, a tab or a switch is built on its own template instead, which gives its role and
// its checked state. Draw the keyboard focus with FocusRing.
T.AbstractButton {
    id: control
    property string accessibleName: text
    property string accessibleDescription
    property int accessibleRole: Accessible.Button

    focusPolicy: Qt.StrongFocus
    hoverEnabled: enabled

    Accessible.role: accessibleRole
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription

    PressRelay { control: control }
}
