import QtQuick
import QtQuick.Templates as T
import Quorvant

// A choice chip: fully rounded, brand tint and a check mark when selected. One of a row of chips is
// chosen, so a screen reader hears a radio button, checked when selected. The owner sets selected; a click,
// Space, Return or Enter reports clicked.
T.RadioButton {
    id: chip
    property bool selected: false

    implicitWidth: row.implicitWidth + 28
    implicitHeight: Math.max(48, row.implicitHeight + 24)
    hoverEnabled: true

    Accessible.name: text
    CheckedFromOwner { control: chip; checked: chip.selected }
    PressRelay { control: chip }

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Icon {
                visible: chip.selected
                name: "check"
                // In the line of text, so it grows with the text size.
                size: 20 * Theme.textFactor
                color: Theme.brand
                anchors.verticalCenter: parent.verticalCenter
            }
            QvText {
                Accessible.ignored: true
                role: Theme.TitleSmall
                text: chip.text
                color: chip.selected ? Theme.brand : Theme.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: 40
        color: chip.selected ? Theme.brandTint : (chip.hovered ? Qt.rgba(Theme.brand.r, Theme.brand.g, Theme.brand.b, 0.05) : "white")
        border.width: 1
        border.color: chip.selected ? Theme.brandTint : Theme.line
        // On its edge: a row of chips clips what lies outside it.
        FocusRing { control: chip; anchors.margins: 0; radius: 40 }
    }
}
