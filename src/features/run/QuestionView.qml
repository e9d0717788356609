import QtQuick
import QtQuick.Controls
import Quorvant

// The current question as the class sees it: number, countdown and answered meter (or the reveal counts),
// passage, text, picture, the answer tiles or the number answer, who answered on wide panels, and the
// teacher's buttons for lock, reveal and next.
Item {
    id: view
    objectName: "question.view"
    // Untyped on purpose: typed, this Qt's compiled bindings cannot read its enum members (status, phase)
    // and fail with a type error.
    property var runState
    signal lockClicked()
    signal revealClicked()
    // Next question, or the results after the last one; the run screen chooses.
    signal nextClicked()

    readonly property bool busy: runState.busy
    // A short stage (a small panel, or large text): smaller pills, ring and question text, so the answers
    // keep their room.
    readonly property bool compact: height < 640
    readonly property bool showsWho: facts.revealed && width >= 1100

    QuestionModel {
        id: facts
        apiBase: App.apiBase
        state: view.runState
    }

    // Header: what question this is, how many answered (or the reveal counts), the countdown.
    Item {
        id: header
        width: parent.width
        height: Math.max(pills.implicitHeight, meterBox.implicitHeight, ring.height)

        Flow {
            id: pills
            width: (parent.width - ring.width - 24) / 3
            spacing: 10
            anchors.verticalCenter: parent.verticalCenter
            Pill {
                objectName: "question.number"
                large: !view.compact
                width: Math.min(implicitWidth, pills.width)
                color: Theme.aqua
                iconName: "help_outline"
                label: facts.header
                Accessible.role: Accessible.StaticText
                Accessible.name: label
            }
            Pill {
                visible: facts.multi
                large: !view.compact
                width: Math.min(implicitWidth, pills.width)
                color: Theme.amber
                iconName: "checklist"
                label: L10n.multipleCorrect
                Accessible.role: Accessible.StaticText
                Accessible.name: label
            }
            Pill {
                visible: facts.numeric
                large: !view.compact
                width: Math.min(implicitWidth, pills.width)
                color: Theme.amber
                iconName: "dialpad"
                label: L10n.typeANumber
                Accessible.role: Accessible.StaticText
                Accessible.name: label
            }
        }

        Item {
            id: meterBox
            anchors.left: pills.right
            anchors.leftMargin: 24
            anchors.right: ring.left
            anchors.rightMargin: 32
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: facts.revealed ? counts.implicitHeight : meter.implicitHeight
            height: implicitHeight
            AnsweredMeter {
                id: meter
                visible: !facts.revealed
                anchors.right: parent.right
                width: Math.min(340 * Math.max(1, Theme.textFactor * 0.8), parent.width)
                text: facts.answeredText
                fraction: facts.answeredFraction
                compact: view.compact
            }
            RevealCounts {
                id: counts
                visible: facts.revealed
                large: !view.compact
                width: parent.width
                correctText: facts.correctText
                wrongText: facts.wrongText
                noAnswerText: facts.noAnswerText
            }
        }

        TimerRing {
            id: ring
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            size: view.compact ? 96 : 120
            question: view.runState.question
            stopped: view.runState.phase !== Live.RunPhase.Question
        }
    }

    // Body: passage, question text (and picture), answers; who answered beside it once revealed.
    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 24
        anchors.bottom: buttons.top
        anchors.bottomMargin: 24
        width: parent.width

        readonly property real mainWidth: view.showsWho ? width - who.width - 28 : width

        // The question and its answers; on a stage too short for the answers' smallest rows it scrolls
        // (for the teacher) instead of running into the buttons.
        Flickable {
            id: mainScroll
            objectName: "question.scroll"
            width: body.mainWidth
            height: body.height
            readonly property real answersTop: questionRow.y + questionRow.height + 24
            readonly property real answersNeed: facts.numeric ? 140 : grid.minimumHeight
            contentHeight: Math.max(height, answersTop + answersNeed)
            interactive: contentHeight > height
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: QvScrollBar { visible: mainScroll.interactive }

            StagePanel {
                id: passage
                visible: facts.passage !== ""
                width: body.mainWidth
                height: visible ? Math.min(passageText.implicitHeight + 2 * padding, view.height * 0.22) : 0
                padding: 18
                Flickable {
                    anchors.fill: parent
                    contentHeight: passageText.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: QvScrollBar {}
                    QvText {
                        id: passageText
                        width: parent.width - 12
                        role: Theme.TitleLarge
                        weight: Font.Medium
                        text: facts.passage
                        color: Theme.stageMuted
                        wrapMode: Text.WordWrap
                    }
                }
            }

            Item {
                id: questionRow
                y: passage.visible ? passage.height + 18 : 0
                width: body.mainWidth
                height: Math.max(questionText.height, image.visible ? image.height : 0)

                QvText {
                    id: questionText
                    objectName: "question.text"
                    width: parent.width - (image.visible ? image.width + 28 : 0)
                    role: Theme.DisplaySmall
                    weight: Font.Bold
                    size: view.compact ? Math.min(facts.textSize, 26) : facts.textSize
                    lineHeight: 1.2
                    text: facts.text
                    color: Theme.stageText
                    wrapMode: Text.WordWrap
                    maximumLineCount: view.compact ? 3 : 6
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                QuestionImage {
                    id: image
                    visible: String(facts.imageSource) !== ""
                    anchors.right: parent.right
                    width: implicitWidth
                    height: implicitHeight
                    source: facts.imageSource
                    maxHeight: view.height * 0.3
                }
            }

            OptionGrid {
                id: grid
                objectName: "question.options"
                visible: !facts.numeric
                y: mainScroll.answersTop
                height: mainScroll.contentHeight - y
                width: body.mainWidth
                tiles: facts.tiles
            }
            NumericAnswer {
                visible: facts.numeric
                y: mainScroll.answersTop
                height: mainScroll.contentHeight - y
                width: body.mainWidth
                text: facts.numericText
                revealed: facts.revealed
            }
        }

        WhoAnswered {
            id: who
            visible: view.showsWho
            anchors.right: parent.right
            height: parent.height
            width: Math.min(view.width * 0.34, 520)
            groups: visible ? facts.whoAnswered : []
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 20

        StageOutlineButton {
            objectName: "question.lock"
            visible: view.runState.phase === Live.RunPhase.Question
            text: L10n.lockNow
            iconName: "lock"
            enabled: !view.busy
            onClicked: view.lockClicked()
        }
        Pill {
            objectName: "question.locked"
            visible: view.runState.phase === Live.RunPhase.Locked
            anchors.verticalCenter: parent.verticalCenter
            large: true
            color: Theme.amber
            iconName: "lock"
            label: L10n.answersLocked
            Accessible.role: Accessible.StaticText
            Accessible.name: label
        }
        StageButton {
            objectName: "question.reveal"
            visible: view.runState.phase !== Live.RunPhase.Revealed
            text: L10n.revealAnswer
            iconName: "visibility"
            color: Theme.aqua
            busy: view.busy
            onClicked: view.revealClicked()
        }
        StageButton {
            objectName: "question.next"
            visible: view.runState.phase === Live.RunPhase.Revealed
            text: facts.isLast ? L10n.revealResults : L10n.nextQuestion
            iconName: facts.isLast ? "emoji_events" : "arrow_forward"
            color: facts.isLast ? Theme.amber : Theme.aqua
            busy: view.busy
            onClicked: view.nextClicked()
        }
    }
}
