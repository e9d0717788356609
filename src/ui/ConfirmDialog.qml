import QtQuick
import QtQuick.Layouts
import Quorvant

// The yes/no dialog: the filled button answers true; "Keep going", Escape or a tap outside answer false.
ModalSheet {
    id: dialog
    objectName: "confirm.dialog"
    property string message
    property string confirmLabel
    property bool danger: false
    property bool accepted: false
    signal answered(bool accepted)

    sheetWidth: 600
    padding: 32
    topPadding: 28
    bottomPadding: 28

    header: QvText {
        objectName: "confirm.title"
        Accessible.role: Accessible.Heading
        visible: text !== ""
        text: dialog.title
        role: Theme.HeadlineSmall
        wrapMode: Text.WordWrap
        leftPadding: 32
        rightPadding: 32
        topPadding: 32
    }

    contentItem: QvText {
        objectName: "confirm.message"
        text: dialog.message
        role: Theme.BodyLarge
        color: Theme.inkMuted
        wrapMode: Text.WordWrap
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 32
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 32
            anchors.top: parent.top
            width: Math.min(implicitWidth, parent.width - 64)
            spacing: 16
            QvButton {
                objectName: "confirm.cancel"
                kind: QvButton.Outlined
                text: L10n.keepGoing
                Layout.fillWidth: true
                onClicked: dialog.finish(false)
            }
            QvButton {
                objectName: "confirm.ok"
                kind: QvButton.Filled
                danger: dialog.danger
                text: dialog.confirmLabel
                Layout.fillWidth: true
                onClicked: dialog.finish(true)
            }
        }
    }

    function finish(value) {
        accepted = value
        close()
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    onClosed: answered(accepted)
}
