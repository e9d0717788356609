import QtQuick
import QtQuick.Templates as T
import Quorvant

// One tab of the home screen: brand label and an indicator as wide as the label when selected.
T.AbstractButton {
    id: tabButton
    property bool selected: false

    hoverEnabled: true
    implicitWidth: label.implicitWidth + 48
    implicitHeight: Math.max(60, label.implicitHeight + 28)

    contentItem: Item {
        QvText {
            id: label
            anchors.centerIn: parent
            role: "titleLarge"
            weight: tabButton.selected ? 0 : Font.DemiBold
            text: tabButton.text
            color: tabButton.selected ? Qv.brand : Qv.inkMuted
        }
        Rectangle {
            visible: tabButton.selected
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: label.width
            height: 3
            radius: 1.5
            color: Qv.brand
        }
    }
    background: Rectangle {
        color: Qv.brand
        opacity: tabButton.down ? 0.08 : tabButton.hovered ? 0.04 : 0
    }
}
