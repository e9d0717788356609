import QtQuick
import QtQuick.Controls
import Quorvant

// The router's standard page for a location that matches no route (its texts are the router's own).
Rectangle {
    id: page
    objectName: "notFound.page"
    property string error
    color: Theme.page

    Column {
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 48)
        spacing: 16

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "explore_off"
            size: 72
            color: Theme.inkFaint
        }
        QvText {
            objectName: "notFound.title"
            width: parent.width
            role: Theme.HeadlineMedium
            text: "Page Not Found"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        QvText {
            objectName: "notFound.error"
            width: parent.width
            role: Theme.BodyLarge
            color: Theme.inkMuted
            text: page.error !== "" ? page.error : "page not found"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 8 }
        QvButton {
            objectName: "notFound.home"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Go to home page"
            iconName: "home"
            onClicked: {
                const view = page.StackView.view
                if (view && view.router)
                    view.router.go(Routes.home())
            }
        }
    }
}
