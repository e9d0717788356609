import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quorvant

// The run screen's top bar: close, the test's title, the auto status (when given), "Reconnecting…" while the
// connection is away, the sound and full-screen switches, and the menu with the run's destructive actions.
Item {
    id: bar
    objectName: "stage.bar"
    property string title
    property bool online: true
    property bool menuEndTest: false
    property bool menuCancel: false
    // A confirmed cancel or end waits for the command under way: close and the menu show it and take no
    // second one.
    property bool commandWaiting: false
    // The auto status strip, or null; it takes twice the title's share of the free width.
    property Component autoStatus: null
    readonly property alias fullScreen: fullScreenButton
    signal closeClicked()
    signal endTestClicked()
    signal cancelClicked()

    implicitHeight: Math.max(72, row.implicitHeight + 8)

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        StageIconButton {
            id: closeButton
            objectName: "stage.close"
            iconName: "close"
            text: L10n.closeButton
            busy: bar.commandWaiting
            enabled: !bar.commandWaiting
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.closeClicked()
        }

        // The free width is shared 1 to 2 between the title and the auto status.
        readonly property real fixedWidth: closeButton.width + reconnecting.shownWidth + soundToggle.width
                                           + fullScreenButton.width + (menuButton.visible ? menuButton.width : 0)
                                           + spacing * 6
        readonly property real freeWidth: Math.max(0, width - fixedWidth)

        QvText {
            id: titleText
            objectName: "stage.title"
            width: autoSlot.active ? row.freeWidth / 3 : row.freeWidth
            anchors.verticalCenter: parent.verticalCenter
            role: Theme.TitleLarge
            weight: Font.Bold
            text: bar.title
            color: Theme.stageMuted
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Loader {
            id: autoSlot
            objectName: "stage.autoStatusSlot"
            active: bar.autoStatus !== null
            visible: active
            width: active ? row.freeWidth * 2 / 3 : 0
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: bar.autoStatus
        }

        Item {
            id: reconnecting
            readonly property real shownWidth: visible ? pill.implicitWidth : 0
            visible: !bar.online
            width: shownWidth
            height: pill.implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            Pill {
                id: pill
                objectName: "stage.reconnecting"
                anchors.fill: parent
                color: Theme.amber
                iconName: "wifi_off"
                label: L10n.reconnecting
                Accessible.role: Accessible.StaticText
                Accessible.name: label
            }
        }

        SoundToggle {
            id: soundToggle
            anchors.verticalCenter: parent.verticalCenter
        }
        FullScreenButton {
            id: fullScreenButton
            anchors.verticalCenter: parent.verticalCenter
        }

        StageIconButton {
            id: menuButton
            objectName: "stage.menu"
            visible: bar.menuEndTest || bar.menuCancel
            iconName: "more_vert"
            iconSize: 30
            // Its tooltip and name say what the menu holds.
            text: bar.menuEndTest && bar.menuCancel ? L10n.endTestNow + ", " + L10n.cancelTest
                : bar.menuEndTest ? L10n.endTestNow : L10n.cancelTest
            busy: bar.commandWaiting
            enabled: !bar.commandWaiting
            anchors.verticalCenter: parent.verticalCenter
            onClicked: menu.open()

            Menu {
                id: menu
                objectName: "stage.menu.popup"
                y: menuButton.height
                x: menuButton.width - width
                MenuItem {
                    objectName: "stage.menu.endTest"
                    visible: bar.menuEndTest
                    height: visible ? 48 : 0
                    text: L10n.endTestNow
                    onTriggered: bar.endTestClicked()
                }
                MenuItem {
                    id: cancelItem
                    objectName: "stage.menu.cancel"
                    visible: bar.menuCancel
                    height: visible ? 48 : 0
                    text: L10n.cancelTest
                    contentItem: QvText {
                        Accessible.ignored: true
                        leftPadding: cancelItem.leftPadding
                        role: Theme.BodyLarge
                        text: cancelItem.text
                        color: Theme.dangerRed
                        verticalAlignment: Text.AlignVCenter
                    }
                    onTriggered: bar.cancelClicked()
                }
            }
        }
    }
}
