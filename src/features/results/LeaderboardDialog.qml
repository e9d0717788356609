import QtQuick
import QtQuick.Controls
import Quorvant

// The whole leaderboard in a white modal dialog, at most 980 x 820. The cross, Escape or a tap outside
// closes it.
ModalSheet {
    id: dialog
    objectName: "leaderboard.dialog"
    // LeaderboardEntry values, untyped: this Qt reads a list from C++ into a typed list as empty.
    property var leaderboard: []

    sheetWidth: 980
    sheetHeight: 820
    padding: 24
    topPadding: 8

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
