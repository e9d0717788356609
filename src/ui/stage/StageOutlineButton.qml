import QtQuick
import Quorvant

// The stage's second button: the kit's outlined button in the muted stage colour, label and icon in the stage
// text colour, at least 200 x 80. Disabled when it has nothing to do (set enabled: false).
QvButton {
    kind: QvButton.Outlined
    stageLook: true
    labelRole: Theme.HeadlineSmall
    labelWeight: Font.DemiBold
    iconSize: 32 * Math.min(Theme.textFactor, 1.4)
    minimumWidth: 200
    minimumHeight: 80
    cornerRadius: 22
    leftPadding: 32
    rightPadding: 32
    topPadding: 18
    bottomPadding: 18
}
