import QtQuick
import Quorvant

// A past run's results show, replayed on the stage from its stored result. "Close" silences the show and
// goes back to the result screen, which stays open below and keeps the result loaded.
Stage {
    id: screen
    objectName: "pastShow.screen"

    property string sessionId

    Loaded {
        id: result
        entry: Entries.result
        key: screen.sessionId
    }

    // The LiveTestResult, or null until it has loaded.
    readonly property var run: result.value !== undefined && result.value !== null ? result.value : null

    function close() {
        App.sounds.silence()
        // Opened on its own (nothing below), it goes to the run's result screen instead.
        if (!App.router.pop())
            App.router.go(Routes.result(screen.sessionId))
    }

    LoadedView {
        anchors.fill: parent
        loaded: result
        name: "pastShow"
        stageLook: true
        onSignInClicked: App.signOut()

        Loader {
            anchors.fill: parent
            active: screen.run !== null
            // A Loader of this Qt cannot create a component bound to its file (pragma ComponentBehavior:
            // Bound), so the one it loads here stays unbound and reaches this file's ids through the context,
            // which qmllint cannot follow.
            // qmllint disable unqualified
            sourceComponent: ResultsShow {
                title: screen.run.session.title
                finished: ResultRules.finishedOf(screen.run)
                total: screen.run.questions.length
                sessionId: screen.sessionId
                onCloseClicked: screen.close()
            }
            // qmllint enable unqualified
        }
    }
}
