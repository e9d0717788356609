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

    readonly property var runs: sessions.value !== undefined && sessions.value !== null ? sessions.value : []

    Loading {
        objectName: "pastResults.loading"
        anchors.fill: parent
        visible: sessions.loading
    }

    ErrorPane {
        objectName: "pastResults.error"
        anchors.fill: parent
        anchors.margins: 24
        visible: sessions.failed
        error: sessions.error
        retry: function () { sessions.invalidate() }
        signOut: function () { App.signOut() }
    }

    EmptyPane {
        objectName: "pastResults.empty"
        anchors.fill: parent
        anchors.margins: 24
        visible: sessions.ready && tab.runs.length === 0
        iconName: "emoji_events"
        title: L10n.pastEmpty
        message: L10n.pastEmptyHint
    }

    ListView {
        id: list
        objectName: "pastResults.list"
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        visible: sessions.ready && tab.runs.length > 0
        clip: true
        interactive: true
        boundsBehavior: Flickable.DragOverBounds
        spacing: 14
        model: tab.runs
        header: Item { width: 1; height: 24 }
        footer: Item { width: 1; height: 24 }
        T.ScrollBar.vertical: QvScrollBar {}

        delegate: PastRunTile {
            width: list.width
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
