import QtQuick
import Quorvant

// Centred spinner (56 x 56, stroke 5) with an optional caption below.
Item {
    id: loading
    property string caption
    property bool stageLook: false

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 20

        Spinner {
            objectName: "loading.spinner"
            size: 56
            strokeWidth: 5
            color: loading.stageLook ? Theme.aqua : Theme.brand
            running: loading.visible
            anchors.horizontalCenter: parent.horizontalCenter
        }

        QvText {
            visible: loading.caption !== ""
            role: Theme.TitleLarge
            text: loading.caption
            color: loading.stageLook ? Theme.stageMuted : Theme.inkMuted
            horizontalAlignment: Text.AlignHCenter
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, loading.width > 0 ? loading.width : implicitWidth)
            wrapMode: Text.WordWrap
        }
    }
}
