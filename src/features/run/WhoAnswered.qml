pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvant

// Beside a revealed question on wide panels: for each option (right ones first) the students who chose it
// with the points they earned, then those who gave no answer.
StagePanel {
    id: panel
    objectName: "whoAnswered.panel"
    // QuestionModel.whoAnswered: {label, color, count, chips}.
    property var groups: []
    padding: 22

    QvText {
        id: heading
        width: parent.width
        role: Theme.TitleLarge
        weight: Font.Bold
        text: L10n.whoAnswered
        color: Theme.stageText
        Accessible.role: Accessible.Heading
        Accessible.name: text
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    ListView {
        id: list
        objectName: "whoAnswered.list"
        anchors.top: heading.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        spacing: 18
        boundsBehavior: Flickable.StopAtBounds
        // A handful of groups, made once at the reveal and kept, so scrolling never builds a group again; their
        // chips come and go with the view.
        cacheBuffer: 100000
        model: panel.groups
        ScrollBar.vertical: StageScrollBar {}
        delegate: Column {
            id: group
            required property var modelData
            required property int index
            objectName: "whoAnswered.group." + index
            width: list.width - 12
            spacing: 8

            Row {
                width: parent.width
                spacing: 10
                Rectangle {
                    width: 12
                    height: 12
                    radius: 6
                    color: group.modelData.color
                    anchors.verticalCenter: parent.verticalCenter
                }
                QvText {
                    objectName: "whoAnswered.label"
                    width: parent.width - 22 - countText.width - 10
                    role: Theme.TitleMedium
                    weight: Font.Bold
                    text: group.modelData.label
                    color: group.modelData.color
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text + ": " + group.modelData.count
                }
                QvText {
                    id: countText
                    role: Theme.TitleMedium
                    weight: Font.Bold
                    text: String(group.modelData.count)
                    color: group.modelData.color
                }
            }
            QvText {
                visible: group.modelData.count === 0
                role: Theme.BodyMedium
                text: L10n.nobody
                color: Theme.stageMuted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // Only the chips in the list's view exist: a group of hundreds is not made and drawn in full.
            ChipFlow {
                id: chips
                objectName: "whoAnswered.chips"
                visible: group.modelData.count > 0
                width: parent.width
                spacing: 8
                // The list's view, in this flow's coordinates.
                viewTop: list.contentY - group.y - y
                viewHeight: list.height
                textFactor: Theme.textFactor
                model: group.modelData.chips
                delegate: Rectangle {
                    required property string name
                    required property bool arrived
                    implicitWidth: chipText.implicitWidth + 24
                    implicitHeight: chipText.implicitHeight + 10
                    width: Math.min(implicitWidth, group.width)
                    radius: height / 2
                    color: Qt.rgba(group.modelData.color.r, group.modelData.color.g,
                                   group.modelData.color.b, 0.14)
                    QvText {
                        id: chipText
                        objectName: "whoAnswered.chip"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 24)
                        role: Theme.BodyMedium
                        weight: Font.DemiBold
                        text: parent.name
                        color: Theme.stageText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
