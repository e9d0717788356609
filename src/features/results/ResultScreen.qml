import QtQuick
import QtQuick.Controls
import Quorvant

// One run after the fact: who joined, the average, the leaderboard, the awards and how the class did on
// each question; from here the report is saved and the results show replayed.
Rectangle {
    id: screen
    objectName: "result.screen"
    color: Theme.page

    property string sessionId

    Loaded {
        id: result
        entry: Entries.result
        key: screen.sessionId
    }

    ReportDownload {
        id: report
        api: App.liveTestApi
        dialogs: Dialogs
    }

    readonly property bool loaded: result.ready || (result.reloading && result.value !== undefined)
    // The LiveTestResult, or null until it has loaded.
    readonly property var run: result.value !== undefined && result.value !== null ? result.value : null

    function back() {
        if (App.router.canPop)
            App.router.pop()
        else
            App.router.go(Routes.pastResults())
    }

    Item {
        id: bar
        objectName: "result.topBar"
        width: parent.width
        // Narrow windows put the actions under the title, so the title stays readable.
        readonly property bool stacked: width - actions.implicitWidth - 48 - 80 < 320
        height: stacked ? Math.max(88, title.implicitHeight + 24) + actions.implicitHeight + 16
                        : Math.max(88, actions.implicitHeight + 24, title.implicitHeight + 24)

        QvButton {
            id: backButton
            objectName: "result.back"
            x: 12
            y: bar.stacked ? 12 : (bar.height - height) / 2
            kind: QvButton.Icon
            iconName: "arrow_back"
            accessibleName: L10n.backTooltip
            ToolTip.visible: hovered
            ToolTip.text: L10n.backTooltip
            onClicked: screen.back()
        }

        QvText {
            id: title
            objectName: "result.title"
            anchors.left: backButton.right
            anchors.leftMargin: 8
            anchors.right: bar.stacked ? parent.right : actions.left
            anchors.rightMargin: bar.stacked ? 24 : 16
            anchors.verticalCenter: backButton.verticalCenter
            role: Theme.HeadlineSmall
            text: screen.loaded && screen.run ? screen.run.session.title : ""
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 24
            y: bar.stacked ? bar.height - height - 12 : (bar.height - height) / 2
            spacing: 12
            visible: screen.loaded

            QvButton {
                objectName: "result.download"
                kind: QvButton.Outlined
                iconName: "download"
                text: L10n.downloadReportButton
                onClicked: report.start(screen.sessionId, screen.run.session.title)
            }
            QvButton {
                objectName: "result.playShow"
                iconName: "emoji_events"
                text: L10n.playResultsShow
                onClicked: App.router.push(Routes.show(screen.sessionId))
            }
        }
    }

    Rectangle {
        id: rule
        anchors.top: bar.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }

    Item {
        id: body
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        LoadedView {
            anchors.fill: parent
            loaded: result
            name: "result"
            onSignInClicked: App.signOut()

            Loader {
                anchors.fill: parent
                active: screen.loaded && screen.run !== null
                sourceComponent: resultBody
            }
        }
    }

    // A Loader of this Qt cannot create a component bound to its file (pragma ComponentBehavior: Bound), so
    // the one it loads here stays unbound and reaches this file's ids through the context, which qmllint
    // cannot follow.
    Component {
        id: resultBody
        ResultBody {
            result: screen.run // qmllint disable unqualified
        }
    }
}
