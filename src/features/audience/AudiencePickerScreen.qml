pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvant

// The audience picker ("/start/:testId"): who takes the test, the auto settings, and "Open lobby and
// invite". All choices live in the AudiencePickerModel; this file only draws them and forwards intents.
Rectangle {
    id: screen
    objectName: "picker.screen"
    property string testId
    // The tile's LiveTestCard, or null when the route brought none.
    property var card
    color: Theme.page

    Loaded {
        id: batchList
        entry: Entries.batches
        key: screen.testId
    }
    // Only needed when the route brought no card: the card is then the live tests list's entry.
    Loaded {
        id: tests
        entry: Entries.liveTests
    }

    AudiencePickerModel {
        id: picker
        api: App.liveTestApi
        entries: App.entries
        router: App.router
        testId: screen.testId
        card: screen.card
        cards: tests.value
        batches: batchList.value
    }

    // The top bar: back arrow and the test's title.
    Item {
        id: topBar
        width: parent.width
        height: 76
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            QvButton {
                id: back
                objectName: "picker.back"
                kind: QvButton.Icon
                iconName: "arrow_back"
                accessibleName: L10n.backToLiveTests
                anchors.verticalCenter: parent.verticalCenter
                onClicked: App.router.pop()
            }
            QvText {
                objectName: "picker.title"
                width: parent.width - back.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                role: Theme.HeadlineSmall
                text: picker.title
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }

    LoadedView {
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        loaded: batchList
        name: "picker"
        errorName: "picker.failed"
        onSignInClicked: App.signOut()

        Flickable {
            id: scroller
            objectName: "picker.content"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: bottomBar.top
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 56
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: QvScrollBar {}

            // Keeps the control that the keyboard moved to in view.
            function reveal(item) {
                let p = item
                while (p && p !== content)
                    p = p.parent
                if (!p)
                    return
                const top = item.mapToItem(content, 0, 0).y + content.y
                const bottom = top + item.height
                if (top < contentY + 16)
                    contentY = Math.max(0, top - 16)
                else if (bottom > contentY + height - 16)
                    contentY = Math.min(contentHeight - height, bottom - height + 16)
            }

            Column {
                id: content
                width: Math.min(900, scroller.width - 48)
                x: (scroller.width - width) / 2
                y: 16
                spacing: 20

                Column {
                    width: parent.width
                    spacing: 6
                    QvText {
                        objectName: "picker.heading"
                        width: parent.width
                        role: Theme.HeadlineMedium
                        text: L10n.whoGetsIt
                        wrapMode: Text.WordWrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    QvText {
                        width: parent.width
                        role: Theme.BodyLarge
                        color: Theme.inkMuted
                        text: L10n.joinPopupHint
                        wrapMode: Text.WordWrap
                    }
                }

                Flow {
                    objectName: "picker.pills"
                    visible: picker.hasCard
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: picker.pillTexts
                        delegate: Pill {
                            required property string modelData
                            required property int index
                            label: modelData
                            iconName: index === 0 ? "quiz" : index === 1 ? "timer" : "menu_book"
                            color: index === 2 ? Theme.coral : Theme.brand
                        }
                    }
                }

                AudienceChoice {
                    objectName: "audience.whole"
                    width: parent.width
                    iconName: "groups"
                    text: picker.wholeCourseTitle
                    hint: picker.wholeCourseHint
                    selected: picker.wholeCourseChosen
                    onClicked: picker.chooseWholeCourse()
                }

                QvCard {
                    objectName: "audience.courses"
                    visible: picker.showsCourses
                    x: 48
                    width: parent.width - 48
                    padding: 12
                    implicitHeight: courseColumn.implicitHeight + 2 * padding
                    Column {
                        id: courseColumn
                        width: parent.width
                        Repeater {
                            model: picker.courseRows
                            delegate: CheckRow {
                                required property var modelData
                                objectName: "course." + modelData.id
                                width: courseColumn.width
                                text: modelData.title
                                checked: picker.chosenCourses.indexOf(modelData.id) >= 0
                                onClicked: picker.toggleCourse(modelData.id)
                            }
                        }
                    }
                }

                AudienceChoice {
                    objectName: "audience.batches"
                    width: parent.width
                    iconName: "group_work"
                    text: L10n.pickBatchesOption
                    hint: picker.batchesHint
                    enabled: picker.batchesSelectable
                    selected: picker.batchesChosen
                    onClicked: picker.chooseBatches()
                }

                Notice {
                    objectName: "audience.error"
                    visible: picker.errorMessage !== ""
                    width: parent.width
                    text: picker.errorMessage
                }

                Column {
                    objectName: "audience.groups"
                    visible: picker.batchesChosen
                    width: parent.width
                    spacing: 16
                    Repeater {
                        model: picker.groups
                        delegate: CourseGroup {
                            required property var modelData
                            required property int index
                            width: parent.width
                            position: index
                            courseGroup: modelData
                            selectedIds: picker.selectedBatches
                            actionText: picker.groupActions[modelData.label] ?? ""
                            onToggleGroup: label => picker.toggleGroup(label)
                            onToggleBatch: batchId => picker.toggleBatch(batchId)
                        }
                    }
                }

                AutoSettingsPanel {
                    width: parent.width
                    settings: picker.autoSettings
                    onEdited: next => picker.setAutoSettings(next)
                }
            }
        }

        // The bottom bar: the summary and the start button.
        Rectangle {
            id: bottomBar
            objectName: "picker.bottomBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: visible ? Math.max(startButton.implicitHeight, summary.implicitHeight) + 40 : 0
            color: "white"

            QvShadow {
                anchors.fill: parent
                radius: 0
                z: -1
            }
            Rectangle { width: parent.width; height: 1; color: Theme.line }

            Row {
                width: Math.min(900, parent.width - 48)
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                spacing: 24
                QvText {
                    id: summary
                    objectName: "audience.summary"
                    width: parent.width - startButton.width - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    role: Theme.TitleMedium
                    text: picker.summary
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                QvButton {
                    id: startButton
                    objectName: "batches.open"
                    anchors.verticalCenter: parent.verticalCenter
                    minimumWidth: 300
                    minimumHeight: 72
                    labelRole: Theme.TitleLarge
                    iconName: "campaign"
                    text: L10n.openLobby
                    busy: picker.busy
                    enabled: picker.canStart
                    onClicked: picker.start()
                }
            }
        }
    }

    // The keyboard starts at the top of this screen, not on the home screen's hidden tile.
    StackView.onActivated: back.forceActiveFocus()

    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { scroller.reveal(screen.Window.activeFocusItem) }
    }
}
