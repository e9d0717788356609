pragma ComponentBehavior: Bound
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

        TitledRow {
            width: parent.width
            heading: true
            title: group.courseGroup.label
            titleColor: Theme.inkMuted
            minimumHeight: 0
            verticalPadding: 0
            leftPadding: 12
            rightPadding: 0
            spacing: 12
            QvButton {
                objectName: "group." + group.position + ".toggle"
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
