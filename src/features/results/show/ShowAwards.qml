pragma ComponentBehavior: Bound
import QtQuick
import Quorvant

// The awards under the podium, one stage panel each, fastest first; an 8-high space when there are none.
// Compact (a short window): tighter panels, one above the other, to stand beside the podium. On a large panel
// the text grows with the panel's width (up to one and a half times), so the awards do not read as a footnote.
Grid {
    id: row
    // { kind, label, name, value, icon, color } from ResultRules.awardList
    property var awards: []
    property bool compact: false

    columns: compact ? 1 : Math.max(1, awards.length)
    spacing: 16
    height: awards.length === 0 ? 8 : implicitHeight

    Repeater {
        model: row.awards
        delegate: StagePanel {
            id: award
            required property var modelData
            objectName: "show.award." + modelData.kind
            width: row.compact ? row.width : (row.width - (row.awards.length - 1) * row.spacing) / row.awards.length
            padding: row.compact ? 10 : 18
            readonly property real grow: row.compact ? 1 : Math.max(1, Math.min(1.5, width / 480))

            Row {
                width: parent.width
                spacing: 14
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: award.modelData.icon
                    size: 40 * award.grow
                    color: award.modelData.color
                }
                Column {
                    width: parent.width - 40 * award.grow - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    QvText {
                        objectName: "show.award.label"
                        width: parent.width
                        role: Theme.LabelSmall
                        font.pixelSize: 14 * award.grow * Theme.textFactor
                        color: award.modelData.color
                        text: award.modelData.label.toUpperCase()
                        elide: Text.ElideRight
                    }
                    QvText {
                        objectName: "show.award.name"
                        width: parent.width
                        role: Theme.TitleLarge
                        size: 21 * award.grow
                        color: Theme.stageText
                        text: award.modelData.name
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    QvText {
                        visible: award.modelData.value !== ""
                        width: parent.width
                        role: Theme.BodyMedium
                        size: 16 * award.grow
                        color: Theme.stageMuted
                        text: award.modelData.value
                        // On two lines rather than cut in a narrow panel.
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
