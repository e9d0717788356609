import QtQuick
import Quorvant

// One answer option as a large coloured tile. After the reveal a right option turns green with a glow and a
// check mark, the others dim, and each shows how many picked it. The option's text and its letter share one
// size, which the stage fits to its room (QuestionFit); the badge keeps its proportion to the letter.
Item {
    id: tile
    property int position: 0
    property string letter
    property string text
    property color optionColor: Theme.optionColor(position)
    // QuestionModel.TileLook.Plain, Right or Wrong.
    property int look: QuestionModel.TileLook.Plain
    property int count: 0
    // The text's and the letter's size in pixels; the natural one unless the stage fits it.
    property int pixelSize: Math.round(30 * Theme.textFactor)
    property real badgeSize: Math.round(pixelSize * 64 / 30)
    // The count chip's width after the reveal, the same on every tile; 0: its own.
    property real countWidth: 0
    // Side padding and the gap after the badge, as the fit counts them.
    property real padding: 18
    property real badgeGap: 18

    readonly property bool revealed: look !== QuestionModel.TileLook.Plain
    readonly property bool isRight: look === QuestionModel.TileLook.Right
    // What the fill and the content turn to for the look; they get there over 450 ms.
    readonly property color fillColor: look === QuestionModel.TileLook.Right ? Theme.correctGreen
                                     : look === QuestionModel.TileLook.Wrong ? Theme.stagePanelDark
                                     : optionColor
    readonly property real contentOpacity: look === QuestionModel.TileLook.Wrong ? 0.55 : 1
    // The look has been reached: the tile draws the same from frame to frame.
    readonly property bool still: Qt.colorEqual(fill.color, fillColor) && content.opacity === contentOpacity

    objectName: "option." + position
    Accessible.role: Accessible.StaticText
    Accessible.name: letter + ". " + text + (revealed ? (isRight ? " ✓ " : " ") + count : "")

    // The glow of a right answer: soft rings of green around the tile, reaching 30 px past it (plain drawing, so
    // every renderer shows it).
    Repeater {
        model: tile.isRight ? 6 : 0
        Rectangle {
            required property int index
            anchors.fill: parent
            anchors.margins: -(index + 1) * 5
            radius: 22 + (index + 1) * 5
            color: "transparent"
            border.width: 5
            border.color: Theme.correctGreen
            opacity: 0.55 * (1 - (index + 1) / 7) * 0.5
        }
    }

    Rectangle {
        id: fill
        anchors.fill: parent
        radius: 22
        color: tile.fillColor
        border.width: tile.isRight ? 4 : 1
        border.color: tile.isRight ? "white"
                    : tile.look === QuestionModel.TileLook.Wrong ? Qt.rgba(1, 1, 1, 0.08)
                    : Qt.rgba(1, 1, 1, 0)
        Behavior on color { ColorAnimation { duration: 450; easing.type: Easing.OutCubic } }
    }

    Item {
        id: content
        objectName: "optionTile.content"
        anchors.fill: parent
        anchors.leftMargin: tile.padding
        anchors.rightMargin: tile.padding
        opacity: tile.contentOpacity
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.OutCubic } }

        Rectangle {
            id: badge
            width: tile.badgeSize
            height: tile.badgeSize
            radius: tile.badgeSize / 4
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(1, 1, 1, 0.22)
            QvText {
                Accessible.ignored: true
                anchors.centerIn: parent
                visible: !tile.isRight
                role: Theme.HeadlineMedium
                weight: Font.Black
                size: tile.pixelSize / Theme.textFactor
                text: tile.letter
                color: "white"
            }
            Icon {
                anchors.centerIn: parent
                visible: tile.isRight
                name: "check"
                size: tile.badgeSize * 0.7
                color: "white"
            }
        }

        QvText {
            Accessible.ignored: true
            id: label
            anchors.left: badge.right
            anchors.leftMargin: tile.badgeGap
            anchors.right: countChip.visible ? countChip.left : parent.right
            anchors.rightMargin: countChip.visible ? 14 : 0
            anchors.verticalCenter: parent.verticalCenter
            role: Theme.HeadlineMedium
            weight: Font.Bold
            size: tile.pixelSize / Theme.textFactor
            lineHeight: 1.15
            text: tile.text
            color: "white"
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        Rectangle {
            id: countChip
            objectName: "option." + tile.position + ".count"
            visible: tile.revealed
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(tile.countWidth, countRow.implicitWidth + 24)
            height: countRow.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.25)
            property alias text: countText.text
            Row {
                id: countRow
                anchors.centerIn: parent
                spacing: 6
                // The count is drawn at the option's own size: beside the text, never louder than it.
                Icon { name: "person"; size: tile.pixelSize * 0.85; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                QvText {
                    Accessible.ignored: true
                    id: countText
                    role: Theme.TitleLarge
                    size: tile.pixelSize / Theme.textFactor
                    weight: Font.Bold
                    text: String(tile.count)
                    color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
