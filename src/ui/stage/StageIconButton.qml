import QtQuick
import Quorvant

// A round icon-only button on the stage (close, sound, full screen, menu): the kit's icon button in the stage's
// colours. Its accessible name and tooltip are the short description in `text`.
QvButton {
    property color color: Theme.stageText
    kind: QvButton.Icon
    stageLook: true
    labelColorOverride: color
}
