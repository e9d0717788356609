import QtQuick
import QtQuick.Templates as T
import Quorvant

// Draws what Dialogs asks for: one ConfirmDialog per question (modal, stacked) and the one message bar.
// Put it once in the window, filling it, above the screens.
Item {
    id: host
    objectName: "dialogHost"
    property alias toastDurationMs: messageBar.durationMs
    readonly property alias toast: messageBar
    // The confirm dialogs now open, oldest first: a JS array, replaced whole on each change so bindings
    // follow (this Qt's list<> has no concat or filter).
    property var dialogs: []

    anchors.fill: parent
    z: 1000

    // The window's popup layer.
    readonly property Item overlay: T.Overlay.overlay
    // Loaded with the first question, so the dialog's controls are not loaded before the first screen.
    property Component confirmComponent: null

    // In the popup layer above every dialog, so a message shows over an open modal dialog too.
    Toast {
        id: messageBar
        parent: host.overlay ? host.overlay : host
        z: 10000
        property int messageId: 0
        onActionTriggered: Dialogs.act(messageId)
    }

    Connections {
        target: Dialogs
        function onConfirmRequested(id, title, message, confirmLabel, danger) {
            if (!host.confirmComponent)
                host.confirmComponent = Qt.createComponent("ConfirmDialog.qml")
            const dialog = host.confirmComponent.createObject(host, {
                title: title, message: message, confirmLabel: confirmLabel, danger: danger
            })
            if (!dialog) {
                // Never left waiting: a dialog that cannot be shown answers as if cancelled.
                console.warn("Confirm dialog:", host.confirmComponent.errorString())
                Dialogs.answer(id, false)
                return
            }
            host.dialogs = host.dialogs.concat([dialog])
            // The keyboard goes back where it was once the dialog has gone (the popup leaves it on the
            // window's root), so the stage's clicker keys work again without a click.
            const focusedBefore = host.Window.activeFocusItem
            dialog.answered.connect(value => {
                host.dialogs = host.dialogs.filter(d => d !== dialog)
                Dialogs.answer(id, value)
                dialog.destroy()
                if (focusedBefore && host.dialogs.length === 0)
                    focusedBefore.forceActiveFocus()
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
