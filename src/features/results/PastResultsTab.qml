import QtQuick
import QtQuick.Templates as T
import Quorvant

// The teacher's earlier runs, in the backend's order. A finished or cancelled run opens its result, one
// still in its lobby or running opens the run screen again.
Item {
    id: tab
    objectName: "pastResults.tab"

    Loaded {
        id: sessions
        entry: Entries.pastSessions
    }

    // LiveTestSession values, untyped: this Qt reads a list from C++ into a typed list as empty.
    readonly property var runs: sessions.value !== undefined && sessions.value !== null ? sessions.value : []

    LoadedView {
        anchors.fill: parent
        loaded: sessions
        name: "pastResults"
        empty: tab.runs.length === 0
        emptyIconName: "emoji_events"
        emptyTitle: L10n.pastEmpty
        emptyMessage: L10n.pastEmptyHint
        onSignInClicked: App.signOut()

        ListView {
            id: list
            objectName: "pastResults.list"
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            clip: true
            interactive: true
            boundsBehavior: Flickable.DragOverBounds
            spacing: 14
            model: tab.runs
            header: Item { width: 1; height: 24 }
            footer: Item { width: 1; height: 24 }
            T.ScrollBar.vertical: QvScrollBar {}

            delegate: PastRunTile {
                required property var modelData
                width: ListView.view.width
                session: modelData
                onOpen: App.router.push(location, PastRunRules.extra(modelData))
            }

            onDragEnded: {
                if (originY - contentY > 80)
                    sessions.invalidate()
            }

            PullIndicator {
                flickable: list
                busy: sessions.reloading
            }
        }
    }
}
