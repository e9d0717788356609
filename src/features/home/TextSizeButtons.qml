pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvant

// The text size's segmented button: exactly one of 100 %, 125 %, 150 % and 175 % selected; a stored
// value between the steps shows 100 %.
Rectangle {
    id: segments
    property real value: 1.0
    signal chosen(real value)

    // Untyped: this Qt reads a list from C++ into a typed list as empty.
    readonly property var steps: TextSizeSteps.steps
    readonly property real shown: TextSizeSteps.shown(value)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    radius: height / 2
    color: "white"
    border.width: 1
    border.color: Theme.inkFaint

    Row {
        id: row
        Repeater {
            model: segments.steps
            // One of the steps is chosen: a screen reader hears a radio button, checked when it is the one.
            T.RadioButton {
                id: segment
                required property real modelData
                required property int index
                readonly property bool selected: modelData === segments.shown
                CheckedFromOwner { control: segment; checked: segment.selected }
                PressRelay { control: segment }
                Accessible.name: text
                Accessible.description: L10n.textSizeTitle
                objectName: "settings.textSize." + Math.round(modelData * 100)
                text: TextSizeSteps.label(modelData)
                implicitWidth: Math.max(88, label.implicitWidth + 36)
                implicitHeight: Math.max(52, label.implicitHeight + 22)
                onClicked: segments.chosen(modelData)

                contentItem: Item {
                    QvText {
                        Accessible.ignored: true
                        id: label
                        anchors.centerIn: parent
                        role: Theme.TitleMedium
                        text: segment.text
                        color: segment.selected ? Theme.brand : Theme.ink
                    }
                }
                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 4
                        radius: height / 2
                        color: segment.selected ? Theme.brandTint
                                                : Qt.rgba(Theme.brand.r, Theme.brand.g, Theme.brand.b, segment.down ? 0.1 : segment.hovered ? 0.05 : 0)
                    }
                    FocusRing {
                        control: segment
                        anchors.margins: 2
                        radius: height / 2
                    }
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height - 16
                        y: 8
                        color: Theme.line
                    }
                }
            }
        }
    }
}
