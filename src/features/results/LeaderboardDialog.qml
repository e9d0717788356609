import QtQuick
import QtQuick.Controls
import Quorvant

// The whole leaderboard in a white modal dialog, at most 980 x 820. The cross, Escape or a tap outside
// closes it.
Dialog {
    id: dialog
    objectName: "leaderboard.dialog"
    // LeaderboardEntry values, untyped: this Qt reads a list from C++ into a typed list as empty.
    property var leaderboard: []

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(980, parent ? parent.width - 48 : 980)
    height: Math.min(820, parent ? parent.height - 48 : 820)
    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    topPadding: 8
    focus: true

    Overlay.modal: Rectangle { color: Qt.rgba(Theme.navy.r, Theme.navy.g, Theme.navy.b, 0.45) }

    background: Rectangle {
        radius: 28
        color: "white"
    }

    header: Item {
        implicitHeight: Math.max(close.implicitHeight, title.implicitHeight) + 24
        QvText {
            id: title
            objectName: "leaderboard.dialog.title"
            anchors.left: parent.left
            anchors.leftMargin: 32
            anchors.right: close.left
            anchors.verticalCenter: parent.verticalCenter
            role: Theme.HeadlineMedium
            text: L10n.leaderboardTitle
            elide: Text.ElideRight
        }
        QvButton {
            id: close
            objectName: "leaderboard.dialog.close"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            kind: QvButton.Icon
            iconName: "close"
            accessibleName: L10n.closeButton
            ToolTip.visible: hovered
            ToolTip.text: L10n.closeButton
            onClicked: dialog.close()
        }
    }

    contentItem: LeaderboardTable {
        objectName: "leaderboard.dialog.table"
        leaderboard: dialog.leaderboard
    }

    onOpened: close.forceActiveFocus()
}
