import QtQuick
import Quorvant

// The wide sign-in screen's left half: what the program is for, on the brand gradient. Its texts are
// fixed English.
Item {
    id: panel
    clip: true

    // The brand gradient runs from the top left corner to the bottom right one. A rectangle with a vertical
    // gradient, as long as that diagonal and turned onto it, covers the panel exactly (every corner lies on its
    // edge) and draws the same colours with the plain vertex colours every screen uses, where a gradient shape
    // would compile a pipeline of its own before the first frame.
    Rectangle {
        readonly property real diagonal: Math.sqrt(panel.width * panel.width + panel.height * panel.height)
        anchors.centerIn: parent
        width: diagonal > 0 ? 2 * panel.width * panel.height / diagonal + 4 : 0
        height: diagonal
        rotation: -Math.atan2(panel.width, panel.height) * 180 / Math.PI
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.navy }
            GradientStop { position: 0.62; color: Theme.stageViolet }
            GradientStop { position: 1.0; color: Theme.brand }
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 56
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            width: parent.width
            height: Math.max(implicitHeight, panel.height - 112)
            spacing: 0

            Image {
                objectName: "login.logo"
                // Drawn at its own size (the @2x file on a high-density screen).
                source: Theme.brandImage("quorvant-logo-on-dark-52")
                sourceSize: "0x52"
                height: 52
                fillMode: Image.PreserveAspectFit
                width: implicitHeight > 0 ? implicitWidth * 52 / implicitHeight : 200
                smooth: true
            }
            Item {
                width: 1
                height: Math.max(32, (column.height - fixed.height - 52 - footer.height) / 2)
            }
            Column {
                id: fixed
                width: parent.width
                spacing: 20
                QvText {
                    width: parent.width
                    role: Theme.DisplayLarge
                    text: "Teacher"
                    color: "white"
                    // One word: shrinks to the panel at large text sizes instead of running out of it.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 24
                }
                QvText {
                    width: Math.min(parent.width, 640)
                    role: Theme.HeadlineSmall
                    weight: Font.Medium
                    text: "Run live tests on the class panel.\nStudents join from their phones, answer together, and see who wins."
                    color: Qt.rgba(1, 1, 1, 0.82)
                    lineHeight: 1.4
                    wrapMode: Text.WordWrap
                }
                Item { width: 1; height: 8 }
                Flow {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: [
                            { icon: "notifications_active", label: "Join popup, no code" },
                            { icon: "timer", label: "Timed questions" },
                            { icon: "emoji_events", label: "Results show" }
                        ]
                        Pill {
                            required property var modelData
                            large: true
                            iconName: modelData.icon
                            label: modelData.label
                            color: "white"
                            backgroundColor: Qt.rgba(1, 1, 1, 0.14)
                        }
                    }
                }
            }
            Item {
                width: 1
                height: Math.max(32, (column.height - fixed.height - 52 - footer.height) / 2)
            }
            QvText {
                id: footer
                width: parent.width
                role: Theme.LabelSmall
                text: "Quorvant Learning Pvt. Ltd."
                color: Qt.rgba(1, 1, 1, 0.55)
                elide: Text.ElideRight
            }
        }
    }
}
