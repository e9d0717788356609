import QtQuick
import Quorvant

// The window's root: the light theme's page, the text size, F11 anywhere, the router's screen and the
// dialogs above it. Until the router has a screen the area stays empty.
Rectangle {
    id: root
    objectName: "app.root"
    color: Theme.page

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
