pragma ComponentBehavior: Bound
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

    component SwitchRow: TitledRow {
        id: switchRow
        // `checked` is the owner's value; a flip of the switch or a click on the texts reports the other one.
        signal flipped(bool on)
        width: parent ? parent.width : 0
        minimumHeight: 64
        verticalPadding: 8
        textSpacing: 2
        leftPadding: 0
        rightPadding: 0
        spacing: 16
        // The texts are the switch's label: a click on them flips it too.
        onClicked: switchRow.flipped(!switchRow.checked)
        QvSwitch {
            id: toggle
            objectName: switchRow.objectName + ".switch"
            accessibleName: switchRow.title
            checked: switchRow.checked
            // Report the flip, then show the owner's value again: the panel never keeps its own edit.
            onToggled: {
                switchRow.flipped(checked)
                checked = Qt.binding(() => switchRow.checked)
            }
        }
    }

    component Choices: Column {
        id: choices
        property string title
        property string idPrefix
        // The values offered and the chosen one; each use names a value in its own labelOf.
        property list<int> choiceValues
        property int current
        function labelOf(value: int): string { return String(value) }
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
            subtitle: L10n.autoRevealHint
            checked: panel.settings.autoReveal
            onFlipped: on => panel.edited(AutoChoices.withAutoReveal(panel.settings, on))
        }
        SwitchRow {
            objectName: "auto.next"
            title: L10n.autoNextTitle
            subtitle: L10n.autoNextHint(panel.settings.revealSeconds)
            checked: panel.settings.autoNext
            onFlipped: on => panel.edited(AutoChoices.withAutoNext(panel.settings, on))
        }
        Choices {
            objectName: "auto.pauseChoices"
            visible: panel.settings.autoNext
            title: L10n.timeOnAnswer
            idPrefix: "auto.pause."
            choiceValues: AutoChoices.pauseChoices(panel.settings)
            current: panel.settings.revealSeconds
            function labelOf(value: int): string { return AutoChoices.pauseLabel(value) }
            onChosen: value => panel.edited(AutoChoices.withRevealSeconds(panel.settings, value))
        }
        Choices {
            objectName: "auto.startChoices"
            title: L10n.firstQuestion
            idPrefix: "auto.start."
            choiceValues: AutoChoices.startChoices(panel.settings)
            current: panel.settings.autoStartSeconds
            function labelOf(value: int): string { return AutoChoices.startLabel(value) }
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
