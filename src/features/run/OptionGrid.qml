pragma ComponentBehavior: Bound
import QtQuick
import Quorvant

// The answer tiles in rows: up to two options side by side, more in two columns; rows share the height
// within the tile limits. An odd count leaves the last cell blank.
Item {
    id: grid
    // QuestionModel.tiles: {position, letter, text, color, look, count}.
    property var tiles: []

    // The height the rows need at their smallest.
    readonly property real minimumHeight: layout.rows > 0
                                          ? layout.rows * 72 + (layout.rows - 1) * layout.spacing : 0

    OptionGridLayout {
        id: layout
        count: grid.tiles.length
        height: grid.height
    }

    readonly property real cellWidth: (width - (layout.columns - 1) * layout.spacing) / layout.columns

    // Counted, not listed: a new tiles list (every state change) updates the tiles in place, so the reveal
    // animates instead of making new tiles.
    Repeater {
        model: grid.tiles.length
        OptionTile {
            required property int index
            readonly property var modelData: grid.tiles[index] ?? ({})
            x: (index % layout.columns) * (grid.cellWidth + layout.spacing)
            y: Math.floor(index / layout.columns) * (layout.rowHeight + layout.spacing)
            width: grid.cellWidth
            height: layout.rowHeight
            position: index
            letter: modelData.letter ?? ""
            text: modelData.text ?? ""
            optionColor: modelData.color ?? Theme.optionColor(index)
            look: modelData.look ?? QuestionModel.TileLook.Plain
            count: modelData.count ?? 0
        }
    }
}
