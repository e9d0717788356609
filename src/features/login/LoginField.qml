import QtQuick
import QtQuick.Templates as T
import Quorvant

// The sign-in form's text field: filled white, radius 16, a leading icon, a label that floats to the top
// when the field has focus or text, and room for a trailing control. The label is what a screen reader calls
// the field (it stands where a placeholder would). While the field hides what is typed, a screen reader hears
// a password field (its echo mode says so) and reads only its mask (PasswordTextAccessible).
T.TextField {
    id: field
    property string label
    property string iconName
    property real trailingWidth: 0

    readonly property bool floating: activeFocus || text.length > 0

    Accessible.role: Accessible.EditableText
    Accessible.name: label
    Accessible.description: label
    // Qt marks the field a password edit whenever its echo mode hides the text, and reports no name at all
    // for a field so marked; the echo mode alone already makes it a password field on the bus, so the mark is
    // taken back and the label stays its name.
    Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false

    font: Theme.titleLarge
    color: Theme.ink
    selectionColor: Theme.brandTint
    selectedTextColor: Theme.ink
    selectByMouse: true
    leftPadding: 22 + 28 + 14
    rightPadding: 22 + trailingWidth
    topPadding: 22 + labelText.font.pixelSize * 0.6
    bottomPadding: 18
    verticalAlignment: TextInput.AlignVCenter
    implicitWidth: implicitBackgroundWidth + leftInset + rightInset || contentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(80, contentHeight + topPadding + bottomPadding)
    placeholderText: ""

    background: Rectangle {
        radius: 16
        color: "white"
        opacity: field.enabled ? 1 : 0.7
        border.width: field.activeFocus ? 2 : 1.5
        border.color: field.activeFocus ? Theme.brand : Theme.line
    }

    Icon {
        name: field.iconName
        size: 28
        color: field.activeFocus ? Theme.brand : Theme.inkMuted
        x: 22
        anchors.verticalCenter: parent.verticalCenter
    }

    Text {
        id: labelText
        // The field itself carries the label for screen readers.
        Accessible.ignored: true
        text: field.label
        color: field.activeFocus ? Theme.brand : Theme.inkMuted
        font.family: Theme.fontFamily
        // Whole pixels, rounded: a half pixel would be dropped or kept depending on how the binding is compiled.
        font.pixelSize: Math.round((field.floating ? 14 : 18) * Theme.textFactor)
        font.weight: field.floating ? Font.DemiBold : Font.Normal
        x: field.leftPadding
        y: field.floating ? 10 : (field.height - height) / 2
        width: field.width - field.leftPadding - field.rightPadding
        elide: Text.ElideRight
        Behavior on y { NumberAnimation { duration: 120 } }
    }
}
