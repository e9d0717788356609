import QtQuick
import Quorvant

// The answer area of a number question: "Students type a number" until the reveal, then the right number on
// green.
Item {
    id: answer
    property string text
    property bool revealed: false

    StagePanel {
        anchors.centerIn: parent
        width: Math.min(parent.width, row.implicitWidth + 2 * padding)
        height: row.implicitHeight + 2 * padding
        padding: 32
        color: answer.revealed ? Theme.correctGreen : "transparent"
        Row {
            id: row
            spacing: 18
            Icon {
                id: icon
                name: answer.revealed ? "check_circle" : "dialpad"
                size: 48 * Math.min(Theme.textFactor, 1.4)
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            QvText {
                objectName: "question.numeric"
                width: Math.min(implicitWidth, answer.width - 64 - icon.width - row.spacing)
                role: Theme.DisplaySmall
                weight: Font.Bold
                text: answer.text
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
