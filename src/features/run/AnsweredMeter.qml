import QtQuick
import Quorvant

// "Answered 12 / 24" with a bar under it that glides to the new share.
Column {
    id: meter
    property string text
    property real fraction: 0
    property bool compact: false
    spacing: 10

    QvText {
        objectName: "question.answered"
        anchors.right: parent.right
        width: Math.min(implicitWidth, meter.width)
        horizontalAlignment: Text.AlignRight
        role: meter.compact ? Theme.TitleLarge : Theme.HeadlineMedium
        weight: Font.Bold
        text: meter.text
        color: Theme.stageText
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    StageProgressBar {
        width: parent.width
        height: 14
        value: meter.fraction
        duration: 300
    }
}
