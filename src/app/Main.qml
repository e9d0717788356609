import QtQuick

// The window's root. Until the router has a screen to show, the area stays empty.
Rectangle {
    id: root
    objectName: "app.root"
    color: "#F5F7FB"
}
