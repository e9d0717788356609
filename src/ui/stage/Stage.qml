import QtQuick
import QtQuick.Shapes
import Quorvant

// The dark full-window backdrop the class sees: a violet glow a little above the middle fading out to the
// deep stage colour. Children go into the content area.
Item {
    id: stage
    default property alias content: area.data
    // Room kept free at the window's edges (a panel's bezel or notch).
    property real safeMargin: 0

    // One shape for the whole window, opaque everywhere, so nothing is drawn beneath it. Its gradient is
    // worked out per pixel when it is drawn; as a layer that happens once per size, and each frame copies the
    // result, which a software rasterizer (llvmpipe) does in about half the time. The software scene graph
    // redraws only what changed, so there it is drawn directly.
    Shape {
        anchors.fill: parent
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                readonly property real shorter: Math.min(stage.width, stage.height)
                centerX: stage.width / 2
                centerY: stage.height / 2 - 0.3 * stage.height / 2
                centerRadius: 1.2 * shorter
                focalX: centerX
                focalY: centerY
                focalRadius: 0
                GradientStop { position: 0; color: Theme.stageViolet }
                GradientStop { position: 1; color: Theme.stageDeep }
            }
            startX: 0; startY: 0
            PathLine { x: stage.width; y: 0 }
            PathLine { x: stage.width; y: stage.height }
            PathLine { x: 0; y: stage.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.margins: stage.safeMargin
    }
}
