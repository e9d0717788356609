import QtQuick
import Quorvant

// A choice chip: fully rounded, brand tint and a check mark when selected. Space or Enter chooses it.
Pressable {
    id: chip
    accessibleRole: Accessible.RadioButton

    implicitWidth: row.implicitWidth + 28
    implicitHeight: Math.max(48, row.implicitHeight + 24)
    hoverEnabled: true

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
