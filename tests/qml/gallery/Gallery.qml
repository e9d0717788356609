import QtQuick
import QtQuick.Layouts
import Quorvant

Rectangle {
    id: root
    property string mode
    width: 1440
    height: 900
    color: Theme.page

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 64
        RowLayout {
            id: content
            x: 32
            y: 32
            width: root.width - 64
            spacing: 32

            ColumnLayout {
                Layout.preferredWidth: (root.width - 96) * 0.55
                Layout.maximumWidth: (root.width - 96) * 0.55
                Layout.alignment: Qt.AlignTop
                spacing: 24

                QvText { role: Theme.HeadlineMedium; text: "Components" }

                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    StatusPill { status: Live.SessionStatus.Lobby }
                    StatusPill { status: Live.SessionStatus.Running }
                    StatusPill { status: Live.SessionStatus.Finished }
                    StatusPill { status: Live.SessionStatus.Cancelled }
                    Pill { label: "Physics"; color: Theme.coral }
                    Pill { label: "12 questions"; iconName: "quiz"; large: true }
                    Pill { label: "Gold"; color: Theme.goldInk; backgroundColor: Qt.rgba(1, 0.85, 0.3, 0.3) }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    QvButton { text: "Open lobby" ; iconName: "play_arrow" }
                    QvButton { text: "Cancel run"; danger: true }
                    QvButton { text: "Back"; kind: QvButton.Outlined; iconName: "arrow_back" }
                    QvButton { text: "Details"; kind: QvButton.Text }
                    QvButton { text: "Disabled"; enabled: false }
                    QvButton { text: "Sign out"; kind: QvButton.Outlined; danger: true; iconName: "logout" }
                    QvButton { kind: QvButton.Icon; iconName: "refresh"; accessibleName: "Refresh" }
                    QvButton { text: "Opening"; iconName: "campaign"; busy: true; enabled: false }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 96
                    radius: 20
                    color: Theme.stageDeep
                    Row {
                        anchors.centerIn: parent
                        spacing: 24
                        AutoStatus { anchors.verticalCenter: parent.verticalCenter }
                        Spinner { size: 30; strokeWidth: 3; color: Theme.aqua; anchors.verticalCenter: parent.verticalCenter }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: card.implicitHeight
                    QvShadow { anchors.fill: card; radius: 20 }
                    QvCard {
                        id: card
                        width: parent.width
                        tappable: true
                        RowLayout {
                            width: card.width - 2 * card.padding
                            spacing: 16
                            Initials { name: "Ada Lovelace"; diameter: 56 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                QvText { role: Theme.TitleLarge; text: "Newton's laws: weekly check"; elide: Text.ElideRight; Layout.fillWidth: true }
                                QvText { role: Theme.BodyMedium; text: "Class 11 Physics · 12 questions · 5 Mar 2025, 3:07 PM"; color: Theme.inkMuted; Layout.fillWidth: true; elide: Text.ElideRight }
                            }
                            StatusPill { status: Live.SessionStatus.Finished }
                        }
                    }
                }

                // Titled rows: a group with its switch, a tappable row, a card's heading with its action.
                // In an item of a set height: rows whose height follows their width would feed back into the layout.
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 220
                    QvCard {
                        anchors.fill: parent
                        padding: 12
                        Column {
                            id: rows
                            width: parent.width
                            TitledRow {
                                width: parent.width
                                iconName: "volume_up"
                                title: "Sounds"
                                subtitle: "Ding, drum roll and applause on this panel"
                                QvSwitch { checked: true; accessibleName: "Sounds" }
                            }
                            TitledRow {
                                width: parent.width
                                tappable: true
                                iconName: "apartment"
                                title: "Switch coaching"
                                subtitle: "Sunrise Coaching Centre"
                                Icon { name: "chevron_right"; size: 28; color: Theme.inkFaint }
                            }
                            TitledRow {
                                width: parent.width
                                heading: true
                                title: "Physics · Class 11"
                                titleColor: Theme.inkMuted
                                minimumHeight: 0
                                verticalPadding: 0
                                leftPadding: 12
                                spacing: 12
                                QvButton { kind: QvButton.Text; text: "Select all" }
                            }
                        }
                    }
                }

                Row {
                    spacing: 12
                    Repeater {
                        model: ["Ada Lovelace", "Ravi", "Mary Ann Smith", "émile zola", "  "]
                        Initials { required property string modelData; required property int index; name: modelData; diameter: 48; color: Theme.optionColor(index) }
                    }
                    Repeater {
                        model: 7
                        Rectangle {
                            id: letterTile
                            required property int index
                            width: 48; height: 48; radius: 12
                            color: Theme.optionColor(index)
                            Text { anchors.centerIn: parent; text: Theme.optionLetter(letterTile.index); color: "white"; font: Theme.titleLarge }
                        }
                    }
                }

                // A loaded view's empty and error faces, over entries that load nothing and that fail.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 24
                    LoadedView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 300
                        paneMargins: 0
                        loaded: Loaded { entry: "scripted"; key: "empty:gallery" }
                        empty: true
                        emptyIconName: "event_note"
                        emptyTitle: "No past results yet"
                        emptyMessage: "Runs you host appear here once they start."
                    }
                    LoadedView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 300
                        paneMargins: 0
                        loaded: Loaded { entry: "scripted"; key: "fails:gallery" }
                    }
                }
                Loading { Layout.fillWidth: true; caption: "Loading live tests…" }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredWidth: (root.width - 96) * 0.45
                Layout.maximumWidth: (root.width - 96) * 0.45
                Layout.preferredHeight: 820
                Layout.alignment: Qt.AlignTop
                radius: 28
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.stageViolet }
                    GradientStop { position: 1; color: Theme.stageDeep }
                }
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 32
                    spacing: 32
                    QvText { role: Theme.DisplaySmall; text: "On the stage"; color: Theme.stageText }
                    Loading { Layout.fillWidth: true; stageLook: true; caption: "Connecting to the run…" }
                    ErrorPane { Layout.fillWidth: true; stageLook: true; error: ({ message: "", sessionExpired: true }) }
                    // The stage's focus ring, as the keyboard leaves it.
                    StageButton {
                        id: focusedOnStage
                        text: "Next question"
                        iconName: "arrow_forward"
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }

    DialogHost { id: host }

    Timer {
        running: true
        interval: 50
        onTriggered: {
            // Once the window is active: its activation would otherwise take the keyboard's mark away.
            focusedOnStage.forceActiveFocus(Qt.TabFocusReason)
            Dialogs.toast("Report saved to Downloads")
            if (root.mode === "dialog")
                Dialogs.confirm("End the run early?", "The students see the results now and can't answer the remaining questions.", "End run", true, function () {})
        }
    }
}
