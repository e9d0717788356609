pragma ComponentBehavior: Bound
import QtQuick
import Quorvant

// The answer tiles in rows: up to two options side by side, more in two columns; rows share the height
// within the tile limits, and grow when their text needs more. An odd count leaves the last cell blank.
Item {
    id: grid
    // QuestionModel.tiles: {position, letter, text, color, look, count}.
    property var tiles: []
    // The options' text size and the badge, fitted by the question view; and the row that holds the text.
    property int pixelSize: Math.round(30 * Theme.textFactor)
    property real badgeSize: Math.round(pixelSize * 64 / 30)
    property real minimumRowHeight: 72
    property real padding: 18
    property real badgeGap: 18

    // The height the rows need at their smallest.
    readonly property real minimumHeight: layout.minimumHeight
    // After the reveal every tile's count chip has one width, that of the largest count, so the fit can
    // leave room for it: the icon, the gap, the number at the options' size, the chip's padding (and a little
    // for the role's letter spacing, which the metrics leave out).
    readonly property real countChipWidth: pixelSize * 0.85 + 6 + countMetrics.advanceWidth + 24 + 4

    TextMetrics {
        id: countMetrics
        font.family: Theme.fontFamily
        font.weight: Font.Bold
        font.pixelSize: grid.pixelSize
        text: String(grid.tiles.reduce((most, t) => Math.max(most, t.count ?? 0), 0))
    }

    OptionGridLayout {
        id: layout
        count: grid.tiles.length
        height: grid.height
        minimumRowHeight: grid.minimumRowHeight
    }

    readonly property real cellWidth: (width - (layout.columns - 1) * layout.spacing) / layout.columns

    // Every tile holds its look (a question up, a revealed one): nothing in the grid changes from frame to frame.
    readonly property bool still: {
        if (tileRepeater.count === 0)
            return false
        for (let i = 0; i < tileRepeater.count; ++i) {
            const tile = tileRepeater.itemAt(i) as OptionTile
            if (!tile || !tile.still)
                return false
        }
        return true
    }

    // The tiles, and the glow of the right ones that reaches past the grid's edges. While the grid is still it is
    // drawn from a picture of this: one quad in the frames the countdown and a scrolled "who answered" ask for.
    Item {
        id: picture
        // As far as a right tile's glow reaches.
        readonly property real margin: 30
        x: -margin
        y: -margin
        width: grid.width + 2 * margin
        height: grid.height + 2 * margin
        layer.enabled: grid.still

        // Counted, not listed: a new tiles list (every state change) updates the tiles in place, so the reveal
        // animates instead of making new tiles.
        Repeater {
            id: tileRepeater
            model: grid.tiles.length
            OptionTile {
                required property int index
                readonly property var modelData: grid.tiles[index] ?? ({})
                x: picture.margin + (index % layout.columns) * (grid.cellWidth + layout.spacing)
                y: picture.margin + Math.floor(index / layout.columns) * (layout.rowHeight + layout.spacing)
                width: grid.cellWidth
                height: layout.rowHeight
                position: index
                letter: modelData.letter ?? ""
                text: modelData.text ?? ""
                optionColor: modelData.color ?? Theme.optionColor(index)
                look: modelData.look ?? QuestionModel.TileLook.Plain
                count: modelData.count ?? 0
                pixelSize: grid.pixelSize
                badgeSize: grid.badgeSize
                countWidth: grid.countChipWidth
                padding: grid.padding
                badgeGap: grid.badgeGap
            }
        }
    }
}
