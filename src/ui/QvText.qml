import QtQuick
import Quorvant

// Text in one role of the type scale; follows the text size at once. Screen readers read it as static text; a
// label inside a control that already carries it as its name sets Accessible.ignored.
Text {
    // A Theme.TextRole: Theme.DisplayLarge down to Theme.LabelSmall.
    property int role: Theme.BodyMedium
    // Overrides the role's weight when above 0.
    property int weight: 0
    // Overrides the role's size (before the text size is applied) when above 0.
    property real size: 0
    property real letterSpacing: 0

    font: {
        const f = Theme.fonts[role]
        if (weight > 0)
            f.weight = weight
        if (size > 0)
            f.pixelSize = Math.round(size * Theme.textFactor)
        if (letterSpacing !== 0)
            f.letterSpacing = letterSpacing
        return f
    }
    lineHeight: Theme.lineHeight(role)
    lineHeightMode: Text.ProportionalHeight
    color: Theme.ink
    textFormat: Text.PlainText

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
