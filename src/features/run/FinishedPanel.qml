import QtQuick
import Quorvant

// The end of a finished run whose state carries no results to show: the test's title and the way out.
Item {
    id: panel
    objectName: "finished.panel"
    property string title
    signal closeClicked()

    StagePanel {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, column.implicitWidth + 2 * padding)
        height: column.implicitHeight + 2 * padding
        padding: 40
        Column {
            id: column
            width: parent.width
            spacing: 28
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "emoji_events"
                size: 96
                color: Theme.amber
            }
            QvText {
                width: Math.min(implicitWidth, parent.width)
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                role: Theme.DisplaySmall
                weight: Font.Bold
                text: panel.title !== "" ? panel.title : L10n.statusFinished
                color: Theme.stageText
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            StageButton {
                objectName: "finished.close"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.closeButton
                iconName: "close"
                color: Theme.aqua
                focus: true
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: panel.closeClicked()
                Component.onCompleted: forceActiveFocus()
            }
        }
    }
}
