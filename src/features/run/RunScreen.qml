import QtQuick
import Quorvant

// The dark stage the class watches while a run is hosted: connecting, the lobby, the questions, then the
// results or the cancellation. The run itself lives in the run controller held here; leaving the screen lets
// it go, which closes the hub connection (the run goes on at the backend).
Stage {
    id: screen
    objectName: "run.screen"
    property runArgs runArgs

    focus: true

    Held {
        id: held
        entry: Entries.run
        key: screen.runArgs
    }
    // The held run controller, by its type.
    readonly property RunController run: held.object as RunController

    RunStageModel {
        id: stage
        objectName: "run.stageModel"
        controller: held.object
        sounds: App.sounds
        dialogs: Dialogs
        entries: App.entries
        settings: App.settingsController
        session: App.sessionController
        router: App.router
        onFullScreenWanted: (fullScreen) => bar.fullScreen.setWanted(fullScreen)
        onLiveChanged: App.router.setPopBlocked(stage.live)
    }

    // The back key or gesture: a live run cannot be left that way; it asks to cancel instead.
    Connections {
        target: App.router
        function onPopRefused() {
            if (stage.live)
                stage.cancel()
        }
    }
    Shortcut {
        // StandardKey is the engine's own; this Qt's qmllint does not know it.
        sequences: [StandardKey.Back, "Back"] // qmllint disable unqualified
        onActivated: App.router.pop()
    }

    Keys.onPressed: (event) => {
        if (stage.handleKey(event.key, event.modifiers))
            event.accepted = true
    }

    Component.onCompleted: {
        App.router.setPopBlocked(stage.live)
        forceActiveFocus()
    }

    StageBar {
        id: bar
        visible: stage.showsBar
        width: parent.width
        height: visible ? implicitHeight : 0
        title: stage.state.title
        online: stage.barOnline
        menuEndTest: stage.menuEndTest
        menuCancel: stage.menuCancel
        commandWaiting: stage.commandWaiting
        autoStatus: stage.showsAutoStatus ? autoStatusStrip : null
        onCloseClicked: stage.closePressed()
        onEndTestClicked: stage.finishEarly()
        onCancelClicked: stage.cancel()
    }

    Item {
        id: bodyArea
        objectName: "run.body"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: stage.showsBar ? 28 : 0
        anchors.topMargin: stage.showsBar ? 8 : 0
        // A short window gives its height to the content.
        anchors.bottomMargin: !stage.showsBar ? 0 : screen.height < 720 ? 12 : 28

        function componentFor(body) {
            switch (body) {
            case RunStageModel.Body.ConnectError: return errorBody
            case RunStageModel.Body.Connecting: return connectingBody
            case RunStageModel.Body.Lobby: return lobbyBody
            case RunStageModel.Body.Question: return questionBody
            case RunStageModel.Body.Results: return resultsBody
            case RunStageModel.Body.NoResults: return finishedBody
            case RunStageModel.Body.Cancelled: return cancelledBody
            }
            return connectingBody
        }

        // Two layers take turns: a new view fades in over 350 ms while the last one fades out. The states of
        // one question, and the move to the next question, keep one view.
        CrossFadeTurns { id: turns }

        function layerAt(index) {
            if (index === 0)
                return layer0
            return layer1
        }

        // Called on every change of the stage. The layers hold plain values, not bindings: a layer bound to
        // the stage would switch to the new view before the fade began, so the old view would fade out as a
        // second copy of the new one (two lobbies, two start buttons, for the length of the fade).
        function follow() {
            const before = turns.current
            layerAt(turns.show(stage.fadeKey)).sourceComponent = componentFor(stage.body)
            if (turns.current !== before) {
                if (before >= 0) {
                    leaving.fading = layerAt(before)
                    leaving.scheduleUpdate()
                }
                fadeEnd.restart()
            }
        }

        Connections {
            target: stage
            function onFadeKeyChanged() { bodyArea.follow() }
        }
        Component.onCompleted: follow()

        Timer {
            id: fadeEnd
            interval: 360
            onTriggered: {
                leaving.fading = null
                const gone = turns.finishFade()
                if (gone >= 0)
                    bodyArea.layerAt(gone).sourceComponent = null
            }
        }

        Loader {
            id: layer0
            objectName: "run.layer0"
            anchors.fill: parent
            z: turns.current === 0 ? 1 : 0
            opacity: turns.current === 0 ? 1 : 0
            // Once its picture is taken the view fading out is hidden: the picture is what fades, and a screen
            // reader no longer meets the view that is going.
            visible: opacity > 0 && leaving.taken !== layer0
            enabled: turns.current === 0
            Behavior on opacity { NumberAnimation { duration: 350 } }
        }
        Loader {
            id: layer1
            objectName: "run.layer1"
            anchors.fill: parent
            z: turns.current === 1 ? 1 : 0
            opacity: turns.current === 1 ? 1 : 0
            // As layer0's: hidden once its picture is taken.
            visible: opacity > 0 && leaving.taken !== layer1
            enabled: turns.current === 1
            Behavior on opacity { NumberAnimation { duration: 350 } }
        }

        // The view fading out no longer changes for the class: it is drawn from a picture taken as its fade
        // begins, so a fade draws one picture and the new view, not two whole views.
        ShaderEffectSource {
            id: leaving
            objectName: "run.leaving"
            // The layer fading out, or null.
            property Loader fading: null
            // The layer fading out once its picture is taken.
            property Loader taken: null
            onFadingChanged: taken = null
            onScheduledUpdateCompleted: taken = fading
            anchors.fill: parent
            sourceItem: fading ? fading.item as Item : null
            live: false
            hideSource: true
            visible: sourceItem !== null
            opacity: fading ? fading.opacity : 0
        }
    }

    // A Loader of this Qt cannot create a component bound to its file (pragma ComponentBehavior: Bound), so
    // the bodies it loads stay unbound and reach this file's ids through the context, which qmllint cannot
    // follow.
    // qmllint disable unqualified
    Component {
        id: autoStatusStrip
        AutoStatus {
            info: stage.state.autoInfo
            busy: stage.busy
            onPauseRequested: screen.run.pauseAuto()
            onResumeRequested: screen.run.resumeAuto()
        }
    }
    Component {
        id: errorBody
        ErrorPane {
            stageLook: true
            error: stage.state.error
            onRetryClicked: screen.run.connect()
        }
    }
    Component {
        id: connectingBody
        Loading {
            stageLook: true
            caption: L10n.connectingCaption
        }
    }
    Component {
        id: lobbyBody
        LobbyView {
            runState: stage.state
            onSendAgainClicked: screen.run.sendAgain()
            onStartClicked: stage.start()
        }
    }
    Component {
        id: questionBody
        QuestionView {
            runState: stage.state
            onLockClicked: screen.run.lock()
            onRevealClicked: screen.run.reveal()
            onNextClicked: stage.next()
        }
    }
    Component {
        id: resultsBody
        ResultsShow {
            title: stage.state.title
            finished: stage.state.finished
            total: stage.state.total
            sessionId: stage.state.sessionId
            onCloseClicked: stage.close()
        }
    }
    Component {
        id: finishedBody
        FinishedPanel {
            title: stage.state.title
            onCloseClicked: stage.close()
        }
    }
    Component {
        id: cancelledBody
        CancelledPanel {
            onCloseClicked: stage.close()
        }
    }
    // qmllint enable unqualified
}
