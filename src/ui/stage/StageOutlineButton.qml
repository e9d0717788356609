import QtQuick
import QtQuick.Templates as T
import Quorvant

// The stage's second button: outlined in the muted stage colour, label and icon in the stage text colour,
// at least 200 x 80. Disabled when it has nothing to do (set enabled: false).
T.Button {
    id: control
    property string iconName

    readonly property real iconSize: 32 * Math.min(Qv.textFactor, 1.4)
    readonly property color inkColor: enabled ? Qv.stageText
                                              : Qt.rgba(Qv.stageText.r, Qv.stageText.g, Qv.stageText.b, 0.4)

    implicitWidth: Math.max(200, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(80, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 32
    rightPadding: 32
    topPadding: 18
    bottomPadding: 18
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Item {
        readonly property real iconPart: control.iconName !== "" ? control.iconSize + 12 : 0
        implicitWidth: iconPart + label.implicitWidth
        implicitHeight: Math.max(control.iconSize, label.implicitHeight)
        readonly property real groupWidth: Math.min(width, implicitWidth)
        Icon {
            visible: control.iconName !== ""
            x: (parent.width - parent.groupWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: control.iconSize
            color: control.inkColor
        }
        QvText {
            id: label
            x: (parent.width - parent.groupWidth) / 2 + parent.iconPart
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.groupWidth - parent.iconPart)
            role: "headlineSmall"
            weight: Font.DemiBold
            text: control.text
            color: control.inkColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        radius: 22
        color: "transparent"
        border.width: 2
        border.color: control.enabled ? Qv.stageMuted
                                      : Qt.rgba(Qv.stageMuted.r, Qv.stageMuted.g, Qv.stageMuted.b, 0.4)
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: parent.radius - 2
            color: Qv.stageText
            opacity: !control.enabled ? 0 : control.down ? 0.16 : control.hovered ? 0.07 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        StageFocusRing { visible: control.visualFocus; radius: parent.radius }
    }
}
