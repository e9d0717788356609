import QtQuick
import Quorvant

// A glyph of the icon font, named by its ligature ("refresh", "cloud_off", ...).
Text {
    property string name
    property real size: 24

    text: name
    width: size
    height: size
    font.family: Theme.iconFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: Theme.ink
    textFormat: Text.PlainText
    renderType: Text.QtRendering
}
