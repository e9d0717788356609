import QtQuick
import QtQuick.Templates as T
import Quorvant

// The one modal sheet every dialog is: a white sheet (radius 28) centred over a navy scrim, never nearer
// than 24 to the window's edges. Escape or a press outside closes it, and it takes the keyboard while
// open. A dialog sets its size, its padding and its content (contentItem, and a header or footer when it
// has them); the sheet draws no title of its own.
T.Dialog {
    id: sheet
    // The size it takes when the window has room: this wide, and as tall as its content unless set.
    property real sheetWidth: 600
    property real sheetHeight: implicitHeight

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(sheetWidth, parent ? parent.width - 48 : sheetWidth)
    height: Math.min(sheetHeight, parent ? parent.height - 48 : sheetHeight)
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    T.Overlay.modal: Rectangle {
        objectName: "modalSheet.scrim"
        color: Qt.rgba(Theme.navy.r, Theme.navy.g, Theme.navy.b, 0.45)
    }

    background: Rectangle {
        radius: 28
        color: "white"
    }
}
