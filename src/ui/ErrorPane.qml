import QtQuick
import Quorvant

// Centred, at most 560 wide: an icon, "Something went wrong", the message and one button. An expired
// sign-in offers "Sign in" (never the retry); any other error offers "Try again".
Item {
    id: pane
    // The failure: a text, or an object with `message` and `sessionExpired` (a loaded entry's error).
    property var error: null
    property bool stageLook: false

    readonly property int kind: ErrorLook.kind(error)
    readonly property bool sessionExpired: kind === ErrorLook.Kind.SessionExpired
    readonly property string message: ErrorLook.message(error)

    // "Try again" was pressed.
    signal retryClicked()
    // "Sign in" was pressed; the owner signs out.
    signal signInClicked()

    implicitWidth: 560
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(560, pane.width > 0 ? pane.width : 560)
        spacing: 16

        Icon {
            objectName: "error.icon"
            anchors.horizontalCenter: parent.horizontalCenter
            name: ErrorLook.iconName(pane.kind)
            size: 72
            color: pane.stageLook ? Theme.stageMuted : Theme.inkFaint
        }
        QvText {
            objectName: "error.title"
            Accessible.role: Accessible.Heading
            width: parent.width
            role: Theme.HeadlineSmall
            text: L10n.somethingWentWrong
            color: pane.stageLook ? Theme.stageText : Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        QvText {
            objectName: "error.message"
            width: parent.width
            visible: text !== ""
            role: Theme.BodyLarge
            text: pane.message
            color: pane.stageLook ? Theme.stageMuted : Theme.inkMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 8 }
        QvButton {
            objectName: pane.sessionExpired ? "error.signIn" : "error.retry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: ErrorLook.actionText(pane.kind)
            iconName: ErrorLook.actionIconName(pane.kind)
            onClicked: pane.sessionExpired ? pane.signInClicked() : pane.retryClicked()
        }
    }
}
