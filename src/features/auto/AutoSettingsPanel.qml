import QtQuick
import Quorvant

// The auto mode card of the audience picker. Holds no state: it shows `settings` and reports every change
// as a new AutoSettings through `edited`.
QvCard {
    id: panel
    objectName: "auto.panel"
    property autoSettings settings: AutoChoices.defaults()
    signal edited(autoSettings settings)
    padding: 24
    implicitHeight: column.implicitHeight + 2 * padding

    component SwitchRow: Item {
        id: switchRow
        property string title
        property string hint
        property bool checked
        signal toggled(bool on)
        width: parent ? parent.width : 0
        implicitHeight: Math.max(64, texts.implicitHeight + 16)
        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            QvText { width: parent.width; role: Theme.TitleMedium; text: switchRow.title; wrapMode: Text.WordWrap }
            QvText { width: parent.width; role: Theme.BodyMedium; color: Theme.inkMuted; text: switchRow.hint; wrapMode: Text.WordWrap }
            // The texts are the switch's label: a click on them flips it too.
            TapHandler { onTapped: switchRow.toggled(!switchRow.checked) }
        }
        QvSwitch {
            id: toggle
            objectName: switchRow.objectName + ".switch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            accessibleName: switchRow.title
            checked: switchRow.checked
            // Report the flip, then show the owner's value again: the panel never keeps its own edit.
            onToggled: {
                switchRow.toggled(checked)
                checked = Qt.binding(() => switchRow.checked)
            }
        }
    }

    component Choices: Column {
        id: choices
        property string title
        property string idPrefix
        // The values offered and the chosen one; labelOf names a value.
        property list<int> choiceValues
        property int current
        // A JS function: value -> label.
        property var labelOf
        signal chosen(int value)
        // The chips are rebuilt only when the offered values change, so a chip chosen with the keyboard
        // keeps its focus.
        property list<int> shown
        function offer() {
            const offered = Array.from(choiceValues)
            if (JSON.stringify(offered) !== JSON.stringify(shown))
                shown = offered
        }
        onChoiceValuesChanged: offer()
        Component.onCompleted: offer()
        width: parent ? parent.width : 0
        spacing: 10
        QvText { role: Theme.TitleSmall; color: Theme.inkMuted; text: choices.title }
        Flow {
            width: parent.width
            spacing: 10
            Repeater {
                model: choices.shown
                delegate: Chip {
                    required property int modelData
                    objectName: choices.idPrefix + modelData
                    text: choices.labelOf(modelData)
                    selected: modelData === choices.current
                    onClicked: choices.chosen(modelData)
                }
            }
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 16

        Row {
            width: parent.width
            spacing: 16
            Rectangle {
                width: 56
                height: 56
                radius: 16
                color: Theme.brandTint
                Icon { anchors.centerIn: parent; name: "smart_toy"; size: 32; color: Theme.brand }
            }
            Column {
                width: parent.width - 56 - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                QvText { width: parent.width; role: Theme.TitleLarge; text: L10n.autoRunTitle; wrapMode: Text.WordWrap }
                QvText { width: parent.width; role: Theme.BodyMedium; color: Theme.inkMuted; text: L10n.autoRunHint; wrapMode: Text.WordWrap }
            }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.line }

        SwitchRow {
            objectName: "auto.reveal"
            title: L10n.autoRevealTitle
            hint: L10n.autoRevealHint
            checked: panel.settings.autoReveal
            onToggled: on => panel.edited(AutoChoices.withAutoReveal(panel.settings, on))
        }
        SwitchRow {
            objectName: "auto.next"
            title: L10n.autoNextTitle
            hint: L10n.autoNextHint(panel.settings.revealSeconds)
            checked: panel.settings.autoNext
            onToggled: on => panel.edited(AutoChoices.withAutoNext(panel.settings, on))
        }
        Choices {
            objectName: "auto.pauseChoices"
            visible: panel.settings.autoNext
            title: L10n.timeOnAnswer
            idPrefix: "auto.pause."
            choiceValues: AutoChoices.pauseChoices(panel.settings)
            current: panel.settings.revealSeconds
            labelOf: value => AutoChoices.pauseLabel(value)
            onChosen: value => panel.edited(AutoChoices.withRevealSeconds(panel.settings, value))
        }
        Choices {
            objectName: "auto.startChoices"
            title: L10n.firstQuestion
            idPrefix: "auto.start."
            choiceValues: AutoChoices.startChoices(panel.settings)
            current: panel.settings.autoStartSeconds
            labelOf: value => AutoChoices.startLabel(value)
            onChosen: value => panel.edited(AutoChoices.withAutoStartSeconds(panel.settings, value))
        }
        Notice {
            objectName: "auto.alone"
            visible: AutoChoices.runsAlone(panel.settings)
            width: parent.width
            kind: Notice.Success
            text: L10n.autoWholeTestHint
        }
    }
}
