import QtQuick
import QtQuick.Templates as T
import Quorvant

// The base of the kit's own pressable controls (rows, tabs, segments, choices): Tab reaches it; Space, Enter
// and a screen reader's press action all press it. A screen reader hears its role and accessibleName (the
// visible text unless set), then accessibleDescription. A checkable role (radio, check box, tab) reports
// `selected` as its checked state. Draw the keyboard focus with FocusRing.
T.AbstractButton {
    id: control
    property string accessibleName: text
    property string accessibleDescription
    property int accessibleRole: Accessible.Button
    property bool selected: false
    readonly property bool showsChecked: accessibleRole === Accessible.RadioButton
                                         || accessibleRole === Accessible.CheckBox
                                         || accessibleRole === Accessible.PageTab

    focusPolicy: Qt.StrongFocus
    hoverEnabled: enabled

    Accessible.role: accessibleRole
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.checkable: showsChecked
    Accessible.checked: showsChecked && selected
    Accessible.onPressAction: if (enabled) clicked()
    Accessible.onToggleAction: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
}
