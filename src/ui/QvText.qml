import QtQuick
import Quorvant

// Text in one role of the type scale; follows the text size at once.
Text {
    property string role: "bodyMedium"
    // Overrides the role's weight when above 0.
    property int weight: 0

    font: {
        const f = Qv.fonts[role]
        if (weight > 0)
            f.weight = weight
        return f
    }
    lineHeight: Qv.lineHeight(role)
    lineHeightMode: Text.ProportionalHeight
    color: Qv.ink
    textFormat: Text.PlainText
}
