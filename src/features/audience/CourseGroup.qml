import QtQuick
import Quorvant

// The batches of one course label: a card headed by the label and "Select all" / "Clear", then one check
// row per batch with its student count. Reports intents; the picker owns the selection.
QvCard {
    id: group
    // {label, batches: [{batchId, batchName, countText}]}
    property var courseGroup
    property list<string> selectedIds
    property string actionText
    property int position: 0
    signal toggleGroup(string label)
    signal toggleBatch(string batchId)

    padding: 16
    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        width: parent.width
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(header.implicitHeight, action.implicitHeight)
            QvText {
                id: header
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: action.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                role: Theme.TitleMedium
                color: Theme.inkMuted
                text: group.courseGroup.label
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            QvButton {
                id: action
                objectName: "group." + group.position + ".toggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: QvButton.Text
                text: group.actionText
                accessibleName: text + ", " + group.courseGroup.label
                onClicked: group.toggleGroup(group.courseGroup.label)
            }
        }
        Repeater {
            model: group.courseGroup.batches
            delegate: CheckRow {
                required property var modelData
                objectName: "batch." + modelData.batchId
                width: column.width
                text: modelData.batchName
                trailingText: modelData.countText
                checked: group.selectedIds.indexOf(modelData.batchId) >= 0
                onClicked: group.toggleBatch(modelData.batchId)
            }
        }
    }
}
