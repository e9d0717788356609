import QtQuick
import QtQuick.Templates as T
import Quorvant

// The live tests the teacher may run, as a grid of tiles under the course filter. The filter starts at
// "All courses" each time the tab is shown and survives refreshes.
Item {
    id: tab
    objectName: "liveTests.tab"

    Loaded {
        id: tests
        entry: Entries.liveTests
    }

    CourseFilterModel {
        id: filter
        cards: tests.value !== undefined && tests.value !== null ? tests.value : []
    }

    function startTest(card) {
        App.router.push(Routes.start(card.id), card)
    }

    LoadedView {
        anchors.fill: parent
        loaded: tests
        name: "liveTests"
        empty: filter.cards.length === 0
        emptyIconName: "quiz"
        emptyTitle: L10n.liveTestsEmpty
        emptyMessage: L10n.liveTestsEmptyHint
        onSignInClicked: App.signOut()

        GridView {
            id: grid
            objectName: "liveTests.grid"
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            clip: true
            interactive: true
            boundsBehavior: Flickable.DragOverBounds
            // Columns at most 560 wide, as many as fit.
            readonly property int columns: Math.max(1, Math.ceil(width / 560))
            cellWidth: Math.floor(width / columns)
            cellHeight: 300 + 20
            model: filter.visibleCards
            T.ScrollBar.vertical: QvScrollBar {}

            // A grid view of this Qt cannot create a header bound to its file (ComponentBehavior: Bound), so
            // the header, footer and cards stay unbound and reach this file's ids through the context, where
            // the linter cannot follow them.
            // qmllint disable unqualified
            header: Item {
                width: grid.width
                // Sized by whether the row is offered, not by whether it is drawn yet: a header that grew
                // after the cards came would leave the grid scrolled past the chips.
                height: filter.showsRow ? chips.height + 24 + 20 : 24
                ListView {
                    id: chips
                    objectName: "liveTests.filter"
                    visible: filter.showsRow
                    y: 24
                    width: parent.width
                    height: 52
                    orientation: ListView.Horizontal
                    spacing: 10
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: [{ id: "", title: L10n.allCourses }, ...filter.courses]
                    delegate: Chip {
                        required property var modelData
                        objectName: modelData.id === "" ? "liveTests.filter.all" : "liveTests.filter." + modelData.id
                        text: modelData.title
                        selected: filter.selected === modelData.id
                        y: (chips.height - height) / 2
                        onClicked: filter.selected = modelData.id
                    }
                }
            }

            footer: Item { width: grid.width; height: 24 }

            delegate: Item {
                id: cell
                required property var modelData
                width: grid.cellWidth
                height: grid.cellHeight
                LiveTestTile {
                    card: cell.modelData
                    x: 10
                    width: parent.width - 20
                    height: 300
                    onStart: tab.startTest(cell.modelData)
                }
            }
            // qmllint enable unqualified

            onDragEnded: {
                if (originY - contentY > 80)
                    tests.invalidate()
            }

            PullIndicator {
                flickable: grid
                busy: tests.reloading
            }
        }
    }
}
