import QtQuick
import Quorvant

// One earlier run: icon, title, when and for whom, how many joined, the average of a finished run, its
// status, and a chevron when it can be opened.
QvCard {
    id: tile
    // Untyped on purpose: typed, this Qt's compiled bindings cannot read its enum members (status, phase)
    // and fail with a type error.
    property var session
    readonly property string location: PastRunRules.location(session)
    readonly property string average: PastRunRules.averageText(session)
    readonly property bool finished: PastRunRules.isFinished(session)
    signal open()

    objectName: "pastRun." + session.id
    padding: 18
    tappable: location !== ""
    onTapped: tile.open()
    implicitHeight: row.implicitHeight + 2 * padding
    accessibleName: session.title

    Row {
        id: row
        width: parent.width
        spacing: 18

        Rectangle {
            width: 64
            height: 64
            radius: 16
            color: Theme.brandTint
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                anchors.centerIn: parent
                name: tile.finished ? "emoji_events" : "quiz"
                size: 34
                color: Theme.brand
            }
        }

        Column {
            id: texts
            width: row.width - 64 - joined.width - (averagePill.visible ? averagePill.width + row.spacing : 0)
                   - status.width - chevron.width - 4 * row.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            QvText {
                objectName: "pastRun.title"
                width: parent.width
                role: Theme.TitleLarge
                text: tile.session.title
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            QvText {
                objectName: "pastRun.detail"
                width: parent.width
                role: Theme.BodyMedium
                color: Theme.inkMuted
                text: PastRunRules.detailLine(tile.session)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        QvText {
            id: joined
            objectName: "pastRun.joined"
            role: Theme.TitleMedium
            color: Theme.inkMuted
            text: L10n.joinedOf(tile.session.joined, tile.session.invited)
            anchors.verticalCenter: parent.verticalCenter
        }

        Pill {
            id: averagePill
            objectName: "pastRun.average"
            visible: tile.average !== ""
            label: tile.average
            iconName: "insights"
            color: Theme.sky
            anchors.verticalCenter: parent.verticalCenter
        }

        StatusPill {
            id: status
            objectName: "pastRun.status"
            status: tile.session.status
            anchors.verticalCenter: parent.verticalCenter
        }

        Icon {
            id: chevron
            objectName: "pastRun.chevron"
            name: "chevron_right"
            size: 32
            color: Theme.inkFaint
            opacity: tile.location !== "" ? 1 : 0
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
