import QtQuick
import Quorvant

// A rounded box on the stage: a thin border, filled dark and slightly see-through unless a colour is given.
Item {
    id: panel
    default property alias content: inner.data
    property real padding: 24
    // The fill; unset (transparent) means the default dark fill at 0.85.
    property color color: "transparent"

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    Rectangle {
        anchors.fill: parent
        radius: 20
        border.width: 1
        border.color: Theme.stagePanel
        color: panel.color.a > 0 ? panel.color
                                 : Qt.rgba(Theme.stagePanelDark.r, Theme.stagePanelDark.g, Theme.stagePanelDark.b, 0.85)
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: panel.padding
    }
}
