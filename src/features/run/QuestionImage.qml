import QtQuick
import Quorvant

// The question's picture from the backend, on white with rounded corners, at most 520 wide and the given
// height (held between 120 and 420). A picture that cannot be loaded leaves a broken-image mark.
Item {
    id: picture
    property url source
    property real maxHeight: 420

    readonly property real heightLimit: Math.max(120, Math.min(420, maxHeight))
    readonly property bool failed: image.status === Image.Error

    implicitWidth: failed ? 160 : Math.min(520, image.implicitWidth > 0 ? image.paintedWidth + 16 : 160)
    implicitHeight: failed ? 120 : Math.min(heightLimit, image.implicitHeight > 0 ? image.paintedHeight + 16 : 120)

    Accessible.role: Accessible.Graphic
    Accessible.name: ""

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "white"
        visible: !picture.failed
    }
    Image {
        id: image
        objectName: "question.image"
        anchors.centerIn: parent
        width: 520 - 16
        height: picture.heightLimit - 16
        source: picture.source
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
    Item {
        objectName: "question.imageBroken"
        visible: picture.failed
        width: 160
        height: 120
        anchors.centerIn: parent
        Icon {
            anchors.centerIn: parent
            name: "broken_image"
            size: 48
            color: Theme.inkFaint
        }
    }
}
