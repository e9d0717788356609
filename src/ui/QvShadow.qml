pragma ComponentBehavior: Bound
import QtQuick
import Quorvant

// The soft card shadow, drawn with plain rounded rectangles so it shows with every renderer: each layer is
// a stack of growing translucent shapes whose overlap fades linearly over the blur radius.
// Put it behind the item it shadows: QvShadow { anchors.fill: card; radius: card.radius }
Item {
    id: shadow
    property real radius: 20

    component Layer: Item {
        id: sl
        // One of Theme.shadow's {color, x, y, blur} maps.
        property var shade: ({ color: "transparent", x: 0, y: 0, blur: 0 })
        readonly property int steps: 8
        anchors.fill: parent
        Repeater {
            model: sl.steps
            delegate: Rectangle {
                required property int index
                readonly property real spread: sl.shade.blur * ((index + 0.5) / sl.steps - 0.25)
                x: sl.shade.x - spread
                y: sl.shade.y - spread
                width: sl.width + 2 * spread
                height: sl.height + 2 * spread
                radius: Math.max(0, shadow.radius + spread)
                color: sl.shade.color
                opacity: 2 / sl.steps
            }
        }
    }

    Layer { shade: Theme.shadow[0] }
    Layer { shade: Theme.shadow[1] }
}
