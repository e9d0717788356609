import QtQuick
import QtQuick.Templates as T
import Quorvant

// One tab of the home screen: brand label and an indicator as wide as the label when selected. A screen
// reader hears a page tab, checked when selected. The owner sets selected; a click, Space, Return or Enter
// reports clicked.
T.TabButton {
    id: tabButton
    property bool selected: false

    Accessible.name: text
    CheckedFromOwner { control: tabButton; checked: tabButton.selected }
    PressRelay { control: tabButton }

    implicitWidth: label.implicitWidth + 48
    implicitHeight: Math.max(60, label.implicitHeight + 28)

    contentItem: Item {
        QvText {
            Accessible.ignored: true
            id: label
            anchors.centerIn: parent
            role: Theme.TitleLarge
            weight: tabButton.selected ? 0 : Font.DemiBold
            text: tabButton.text
            color: tabButton.selected ? Theme.brand : Theme.inkMuted
        }
        Rectangle {
            visible: tabButton.selected
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: label.width
            height: 3
            radius: 1.5
            color: Theme.brand
        }
    }
    background: Item {
        Rectangle {
            anchors.fill: parent
            color: Theme.brand
            opacity: tabButton.down ? 0.08 : tabButton.hovered ? 0.04 : 0
        }
        FocusRing {
            control: tabButton
            anchors.margins: 2
            radiusInside: 12
        }
    }
}
