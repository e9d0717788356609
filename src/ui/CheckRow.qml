import QtQuick
import QtQuick.Templates as T
import Quorvant

// A row with a check box, a label and an optional trailing text; a screen reader hears a check box with its
// checked state. It shows `checked` as its owner sets it and reports a press (click, Space, Return, Enter, a
// screen reader's toggle) as clicked; the owner flips the value.
T.CheckBox {
    id: row
    property string trailingText

    implicitWidth: Math.max(200, box.width + label.implicitWidth + trailing.implicitWidth + 48)
    implicitHeight: Math.max(64, label.implicitHeight + 16)
    hoverEnabled: true
    leftPadding: 12
    rightPadding: 12

    Accessible.name: trailingText !== "" ? text + ", " + trailingText : text
    // A press leaves the box as it is: the owner's flip is what changes it.
    nextCheckState: function() { return checkState }
    PressRelay { control: row }

    contentItem: Item {
        implicitHeight: label.implicitHeight
        Rectangle {
            id: box
            anchors.verticalCenter: parent.verticalCenter
            // Grows with the text, a little less than it does.
            width: Math.round(28 * Math.min(Theme.textFactor, 1.5))
            height: width
            radius: 6
            color: row.checked ? Theme.brand : "white"
            border.width: row.checked ? 0 : 2
            border.color: Theme.inkFaint
            Icon {
                anchors.centerIn: parent
                visible: row.checked
                name: "check"
                size: box.width * 0.8
                color: "white"
            }
        }
        QvText {
            Accessible.ignored: true
            id: label
            x: box.width + 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - (trailing.visible ? trailing.implicitWidth + 16 : 0)
            role: Theme.TitleMedium
            text: row.text
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.WordWrap
        }
        QvText {
            Accessible.ignored: true
            id: trailing
            visible: row.trailingText !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            role: Theme.BodyMedium
            color: Theme.inkMuted
            text: row.trailingText
        }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: row.visualFocus ? Theme.brandTint : Theme.brand
            opacity: row.visualFocus ? 1 : row.down ? 0.1 : row.hovered ? 0.05 : 0
        }
        // On its edge: rows sit close to their card's edge.
        FocusRing { control: row; anchors.margins: 0; radius: 12 }
    }
}
