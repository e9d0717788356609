import QtQuick
import Quorvant

// What the stage shows once the run was cancelled: the word, why nothing was saved, and the way home.
Item {
    id: panel
    objectName: "cancelled.panel"
    signal closeClicked()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width, 760)
        spacing: 18

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cancel"
            size: 96
            color: Theme.stageMuted
        }
        QvText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: Theme.DisplaySmall
            weight: Font.Bold
            text: L10n.testCancelled
            color: Theme.stageText
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        QvText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: Theme.TitleLarge
            text: L10n.testCancelledBody
            color: Theme.stageMuted
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 12 }
        StageButton {
            id: back
            objectName: "cancelled.back"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.backToLiveTests
            iconName: "home"
            color: Theme.aqua
            focus: true
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: panel.closeClicked()
            Component.onCompleted: forceActiveFocus()
        }
    }
}
