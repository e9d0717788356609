import QtQuick
import Quorvant

// The window's root: the text size, F11 anywhere, the router's screen and the dialogs above it. It paints
// nothing itself: the window is cleared to the light theme's page (AppEntry), which shows until the router has a
// screen, and a full-window screen above it (the dark stage) is not drawn over a backdrop of its own.
Item {
    id: root
    objectName: "app.root"

    // Every text follows the user's text size at once (the platform's own factor is applied by Theme).
    Binding {
        target: Theme
        property: "textScale"
        value: App.settings.textScale
    }

    // F11 alone, wherever the focus is, key repeats included.
    Shortcut {
        objectName: "app.fullScreenKey"
        sequences: ["F11"]
        context: Qt.ApplicationShortcut
        autoRepeat: true
        onActivated: App.toggleFullScreen()
    }

    RouterView {
        id: routerView
        anchors.fill: parent
        router: App.router
    }

    DialogHost {}
}
