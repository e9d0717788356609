import QtQuick
import QtQuick.Controls
import Quorvant

// Everything the teacher can set on this panel. Keeps no state of its own: it draws the settings, the
// session and the coaching list, and redraws when they change. Escape or a click outside closes it.
ModalSheet {
    id: dialog
    sheetWidth: 620
    padding: 0

    contentItem: Loader {
        objectName: "settings.dialog"
        // The coaching list is held only while the dialog is open.
        active: dialog.visible
        sourceComponent: content
    }

    // A Loader of this Qt cannot create a component bound to its file (pragma ComponentBehavior: Bound), so
    // the content stays unbound and closes the dialog by its id through the context, which qmllint cannot
    // follow.
    Component {
        id: content
        Flickable {
            id: flick
            implicitHeight: column.implicitHeight + 56
            contentHeight: column.implicitHeight + 56
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            // Kept in sight while the content overflows, so a large text size does not hide what is below.
            ScrollBar.vertical: QvScrollBar {
                policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            Loaded {
                id: companies
                entry: Entries.companies
            }

            CoachingChoiceModel {
                id: coaching
                session: App.sessionController
                dialogs: Dialogs
                companies: companies.value !== undefined && companies.value !== null ? companies.value : []
                companyId: App.session.companyId
            }

            CoachingPicker {
                id: picker
                companies: coaching.companies
                currentId: App.session.companyId
                onChosen: companyId => coaching.choose(companyId)
            }

            Column {
                id: column
                x: 28
                y: 28
                width: flick.width - 56
                spacing: 4

                Row {
                    id: header
                    width: parent.width
                    spacing: 18
                    bottomPadding: 16
                    Initials {
                        name: App.session.displayName
                        diameter: 60
                        color: Theme.brand
                    }
                    Column {
                        width: header.width - 60 - close.width - 2 * header.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        QvText {
                            objectName: "settings.name"
                            width: parent.width
                            role: Theme.HeadlineSmall
                            text: App.session.displayName
                            elide: Text.ElideRight
                        }
                        QvText {
                            objectName: "settings.email"
                            width: parent.width
                            role: Theme.BodyLarge
                            color: Theme.inkMuted
                            text: App.session.email
                            elide: Text.ElideRight
                        }
                        QvText {
                            objectName: "settings.coaching"
                            width: parent.width
                            visible: coaching.hasActive
                            role: Theme.TitleMedium
                            color: Theme.brand
                            text: coaching.activeName
                            elide: Text.ElideRight
                        }
                    }
                    QvButton {
                        id: close
                        objectName: "settings.close"
                        kind: QvButton.Icon
                        iconName: "close"
                        accessibleName: L10n.closeButton
                        onClicked: dialog.close() // qmllint disable unqualified
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.closeButton
                    }
                }

                Rectangle { width: parent.width; height: 1; color: Theme.line }
                Item { width: 1; height: 8 }

                TitledRow {
                    width: parent.width
                    iconName: App.settings.muted ? "volume_off" : "volume_up"
                    title: L10n.soundsTitle
                    subtitle: L10n.soundsHint
                    QvSwitch {
                        objectName: "settings.sounds"
                        accessibleName: L10n.soundsTitle
                        checked: !App.settings.muted
                        onToggled: App.settingsController.setMuted(!checked)
                    }
                }

                TitledRow {
                    width: parent.width
                    iconName: "logout"
                    title: L10n.signOutAfterTestTitle
                    subtitle: L10n.signOutAfterTestHint
                    QvSwitch {
                        objectName: "settings.signOutAfterTest"
                        accessibleName: L10n.signOutAfterTestTitle
                        checked: App.settings.signOutAfterTest
                        onToggled: App.settingsController.setSignOutAfterTest(checked)
                    }
                }

                TitledRow {
                    width: parent.width
                    iconName: "format_size"
                    title: L10n.textSizeTitle
                    below: [
                        Flow {
                            width: parent ? parent.width : 0
                            topPadding: 8
                            TextSizeButtons {
                                objectName: "settings.textSize"
                                value: App.settings.textScale
                                onChosen: value => App.settingsController.setTextScale(value)
                            }
                        }
                    ]
                }

                TitledRow {
                    objectName: "settings.fullScreen"
                    width: parent.width
                    tappable: true
                    iconName: "fullscreen"
                    title: L10n.fullScreenF11
                    onClicked: {
                        dialog.close() // qmllint disable unqualified
                        App.toggleFullScreen()
                    }
                }

                TitledRow {
                    objectName: "settings.switchCoaching"
                    width: parent.width
                    visible: coaching.canSwitch
                    tappable: true
                    iconName: "apartment"
                    title: L10n.switchCoaching
                    subtitle: coaching.activeName
                    onClicked: picker.open()
                    Icon { name: "chevron_right"; size: 28; color: Theme.inkFaint }
                }

                Item { width: 1; height: 8 }
                Rectangle { width: parent.width; height: 1; color: Theme.line }
                Item { width: 1; height: 16 }

                QvButton {
                    id: signOut
                    objectName: "settings.signOut"
                    kind: QvButton.Outlined
                    danger: true
                    iconName: "logout"
                    text: L10n.signOutButton
                    onClicked: {
                        dialog.close() // qmllint disable unqualified
                        App.signOut()
                    }
                }
            }
        }
    }
}
