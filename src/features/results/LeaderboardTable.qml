pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvant

// Every entry of a leaderboard in the given order, six columns: rank (a medal for a badge), name, badge,
// points, correct of answered, total time. Rows alternate on the page colour.
Item {
    id: table
    // LeaderboardEntry values, untyped: this Qt reads a list from C++ into a typed list as empty.
    property var leaderboard: []

    readonly property real rankWidth: 64
    readonly property real badgeWidth: 110
    readonly property real pointsWidth: 100
    readonly property real correctWidth: 120
    readonly property real timeWidth: 100
    readonly property real sidePadding: 12
    readonly property real nameWidth: Math.max(0, width - 2 * sidePadding - rankWidth - badgeWidth - pointsWidth
                                                  - correctWidth - timeWidth)

    component Cell: QvText {
        Accessible.ignored: true
        property real cellWidth
        width: cellWidth
        maximumLineCount: 1
        elide: Text.ElideRight
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    component HeaderCell: Cell {
        role: Theme.LabelMedium
        weight: 700
        color: Theme.inkMuted
    }

    Row {
        id: header
        objectName: "leaderboard.header"
        x: table.sidePadding
        height: Math.max(44, headerName.implicitHeight + 16)
        HeaderCell { cellWidth: table.rankWidth; text: L10n.columnRank }
        HeaderCell { id: headerName; cellWidth: table.nameWidth; text: L10n.columnName }
        HeaderCell { cellWidth: table.badgeWidth; text: L10n.columnBadge }
        HeaderCell { cellWidth: table.pointsWidth; text: L10n.columnPoints; horizontalAlignment: Text.AlignRight }
        HeaderCell { cellWidth: table.correctWidth; text: L10n.columnCorrect; horizontalAlignment: Text.AlignRight }
        HeaderCell { cellWidth: table.timeWidth; text: L10n.columnTime; horizontalAlignment: Text.AlignRight }
    }

    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }

    ListView {
        id: list
        objectName: "leaderboard.list"
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: table.leaderboard
        activeFocusOnTab: count > 0
        keyNavigationEnabled: true
        Accessible.role: Accessible.Table
        Accessible.name: L10n.leaderboardTitle
        ScrollBar.vertical: QvScrollBar { alwaysShown: true }

        delegate: Rectangle {
            id: row
            // A LeaderboardEntry, untyped: typed, this Qt's compiled bindings cannot read its badge enum.
            required property var modelData
            required property int index
            objectName: "leaderboard.row." + index
            width: list.width
            height: Math.max(64, name.implicitHeight + 20)
            color: index % 2 === 1 ? Theme.page : "transparent"
            Accessible.role: Accessible.Row
            Accessible.name: row.modelData.name + ", " + L10n.points(row.modelData.points)

            Row {
                x: table.sidePadding
                height: parent.height
                Item {
                    width: table.rankWidth
                    height: parent.height
                    QvText {
                        Accessible.ignored: true
                        objectName: "leaderboard.rank"
                        visible: row.modelData.badge === Live.LiveBadge.None
                        anchors.verticalCenter: parent.verticalCenter
                        role: Theme.TitleLarge
                        text: row.modelData.rank
                    }
                    Medal {
                        visible: row.modelData.badge !== Live.LiveBadge.None
                        anchors.verticalCenter: parent.verticalCenter
                        badge: row.modelData.badge
                        number: row.modelData.rank
                        diameter: 44
                    }
                }
                Cell {
                    id: name
                    objectName: "leaderboard.name"
                    cellWidth: table.nameWidth
                    role: Theme.TitleLarge
                    weight: 600
                    text: row.modelData.name
                }
                Cell {
                    objectName: "leaderboard.badge"
                    cellWidth: table.badgeWidth
                    role: Theme.TitleSmall
                    color: ResultRules.badgeInk(row.modelData.badge)
                    text: Format.badgeLabel(row.modelData.badge)
                }
                Cell {
                    objectName: "leaderboard.points"
                    cellWidth: table.pointsWidth
                    role: Theme.TitleLarge
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.points
                }
                Cell {
                    objectName: "leaderboard.correct"
                    cellWidth: table.correctWidth
                    role: Theme.TitleMedium
                    color: Theme.inkMuted
                    horizontalAlignment: Text.AlignRight
                    text: L10n.correctOfAnswered(row.modelData.correct, row.modelData.answered)
                }
                Cell {
                    objectName: "leaderboard.time"
                    cellWidth: table.timeWidth
                    role: Theme.TitleMedium
                    color: Theme.inkMuted
                    horizontalAlignment: Text.AlignRight
                    text: L10n.secondsText(Format.seconds(row.modelData.totalMs))
                }
            }
        }
    }
}
