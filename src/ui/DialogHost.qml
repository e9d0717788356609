import QtQuick
import QtQuick.Controls
import Quorvant

// Draws what Dialogs asks for: one ConfirmDialog per question (modal, stacked) and the one message bar.
// Put it once in the window, filling it, above the screens.
Item {
    id: host
    objectName: "dialogHost"
    property alias toastDurationMs: messageBar.durationMs
    readonly property alias toast: messageBar
    // The confirm dialogs now open, oldest first.
    property var dialogs: []

    anchors.fill: parent
    z: 1000

    Component {
        id: confirmComponent
        ConfirmDialog {}
    }

    // In the popup layer above every dialog, so a message shows over an open modal dialog too.
    Toast {
        id: messageBar
        parent: host.Overlay.overlay ? host.Overlay.overlay : host
        z: 10000
        property int messageId: 0
        onActionTriggered: Dialogs.act(messageId)
    }

    Connections {
        target: Dialogs
        function onConfirmRequested(id, title, message, confirmLabel, danger) {
            const dialog = confirmComponent.createObject(host, {
                title: title, message: message, confirmLabel: confirmLabel, danger: danger
            })
            host.dialogs = host.dialogs.concat([dialog])
            dialog.answered.connect(value => {
                host.dialogs = host.dialogs.filter(d => d !== dialog)
                Dialogs.answer(id, value)
                dialog.destroy()
            })
            dialog.open()
        }
        function onToastRequested(text) {
            // A newer message replaces the one on screen.
            messageBar.messageId = 0
            messageBar.show(text)
        }
        function onMessageRequested(id, text, actionLabel, durationMs, persist) {
            messageBar.hide()
            messageBar.messageId = id
            messageBar.showMessage(text, actionLabel, durationMs, persist)
        }
    }

    Component.onCompleted: Dialogs.attachHost(host)
    Component.onDestruction: Dialogs.detachHost(host)
}
