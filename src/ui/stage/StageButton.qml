import QtQuick
import Quorvant

// The stage's main button: the kit's filled button in the given colour with label and icon in navy, at least
// 260 x 80. While busy it takes no presses and shows a spinner where the icon was.
QvButton {
    property color color: Theme.aqua

    kind: QvButton.Filled
    stageLook: true
    enabled: !busy
    fillColor: color
    labelColorOverride: Theme.navy
    labelRole: Theme.HeadlineSmall
    iconSize: 34 * Math.min(Theme.textFactor, 1.4)
    minimumWidth: 260
    minimumHeight: 80
    cornerRadius: 22
    leftPadding: 36
    rightPadding: 36
    topPadding: 18
    bottomPadding: 18
}
