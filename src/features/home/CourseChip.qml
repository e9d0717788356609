import QtQuick
import QtQuick.Templates as T
import Quorvant

// A choice chip of the course filter: fully rounded, brand tint and a check mark when selected.
T.AbstractButton {
    id: chip
    property bool selected: false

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
                size: 20
                color: Qv.brand
                anchors.verticalCenter: parent.verticalCenter
            }
            QvText {
                role: "titleSmall"
                text: chip.text
                color: chip.selected ? Qv.brand : Qv.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: 40
        color: chip.selected ? Qv.brandTint : (chip.hovered ? Qt.rgba(0.42, 0.35, 0.8, 0.05) : "white")
        border.width: 1
        border.color: chip.selected ? Qv.brandTint : Qv.line
    }
}
