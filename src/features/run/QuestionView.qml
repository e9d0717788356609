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
    // A short stage (a small panel, or large text): smaller pills and ring, narrower gaps and lower buttons,
    // so the question and the answers keep their room.
    readonly property bool compact: height < 640
    readonly property real gap: compact ? 12 : 24
    readonly property real buttonPadding: compact ? 8 : 18
    // Who answered stands beside a revealed question on wide panels, where the question and every option
    // still fit beside it; the counts on the tiles remain either way.
    readonly property bool showsWho: facts.revealed && width >= 1100 && fitBesideWho.fits
    readonly property real whoWidth: Math.min(width * 0.34, 520)

    QuestionModel {
        id: facts
        apiBase: App.apiBase
        state: view.runState
    }

    // Header: what question this is, how many answered (or the reveal counts), the countdown.
    Item {
        id: header
        width: parent.width
        height: Math.max(pills.implicitHeight, meterBox.implicitHeight, ring.visible ? ring.height : 0)

        // The pills take what they need (side by side when they fit in a third of the row), so the meter or the
        // reveal counts beside them keep one line.
        Flow {
            id: pills
            readonly property real free: parent.width - (ring.visible ? ring.width : 0) - 24
            readonly property real widest: Math.max(numberPill.implicitWidth,
                                                    multiPill.visible ? multiPill.implicitWidth : 0,
                                                    numericPill.visible ? numericPill.implicitWidth : 0)
            readonly property real together: numberPill.implicitWidth
                                             + (multiPill.visible ? multiPill.implicitWidth + spacing : 0)
                                             + (numericPill.visible ? numericPill.implicitWidth + spacing : 0)
            width: Math.min(Math.max(widest, free / 3), together, free / 2)
            spacing: 10
            anchors.verticalCenter: parent.verticalCenter
            Pill {
                id: numberPill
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
                id: multiPill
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
                id: numericPill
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
            anchors.right: ring.visible ? ring.left : parent.right
            anchors.rightMargin: ring.visible ? 32 : 0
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

        // On a short stage a revealed question gives the ring's room (it only shows its lock then) to the
        // answers.
        TimerRing {
            id: ring
            visible: !(view.compact && facts.revealed)
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            size: view.compact ? 80 : 120
            question: view.runState.question
            stopped: view.runState.phase !== Live.RunPhase.Question
        }
    }

    // Body: passage, question text (and picture), answers; who answered beside it once revealed.
    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: view.gap
        anchors.bottom: buttons.top
        anchors.bottomMargin: view.gap
        width: parent.width

        readonly property real mainWidth: view.showsWho ? width - view.whoWidth - 28 : width

        // The question and every option are drawn as large as the room allows, down to a legible floor.
        QuestionFit {
            id: fit
            question: facts.text
            questionSize: facts.textSize
            options: facts.optionTexts
            numeric: facts.numeric
            width: body.mainWidth
            height: mainScroll.height
            reservedHeight: passage.visible ? passage.height + 18 : 0
            imageWidth: image.visible ? image.width : 0
            imageHeight: image.visible ? image.height : 0
            answersGap: view.gap
            trailingWidth: facts.revealed ? grid.countChipWidth + 14 : 0
        }
        // The same beside who answered, to know whether the panel leaves the question room enough.
        QuestionFit {
            id: fitBesideWho
            question: fit.question
            questionSize: fit.questionSize
            options: fit.options
            numeric: fit.numeric
            width: body.width - view.whoWidth - 28
            height: fit.height
            reservedHeight: fit.reservedHeight
            imageWidth: fit.imageWidth
            imageHeight: fit.imageHeight
            answersGap: fit.answersGap
            trailingWidth: fit.trailingWidth
        }

        // The question and its answers; what does not fit at the floor (many options, a picture, a passage)
        // scrolls, and shows that it does: the bar stays on screen and the bottom edge fades while there is
        // more below.
        Flickable {
            id: mainScroll
            objectName: "question.scroll"
            width: body.mainWidth
            height: body.height
            readonly property real answersTop: questionRow.y + questionRow.height + view.gap
            readonly property real answersNeed: facts.numeric ? 140 : grid.minimumHeight
            contentHeight: Math.max(height, answersTop + answersNeed)
            interactive: contentHeight > height + 1
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: StageScrollBar { objectName: "question.scrollBar" }

            // Beside the scroll bar when it scrolls.
            readonly property real contentWidthNow: fit.fits ? body.mainWidth : body.mainWidth - fit.scrollGutter

            StagePanel {
                id: passage
                visible: facts.passage !== ""
                width: mainScroll.contentWidthNow
                height: visible ? Math.min(passageText.implicitHeight + 2 * padding, view.height * 0.22) : 0
                padding: 18
                Flickable {
                    id: passageScroll
                    anchors.fill: parent
                    contentHeight: passageText.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: StageScrollBar {}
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
                width: mainScroll.contentWidthNow
                height: Math.max(questionText.height, image.visible ? image.height : 0)

                // Never cut: it is fitted to the room, and scrolls beyond the floor.
                QvText {
                    id: questionText
                    objectName: "question.text"
                    width: parent.width - (image.visible ? image.width + 28 : 0)
                    role: Theme.DisplaySmall
                    weight: Font.Bold
                    size: fit.questionPixelSize / Theme.textFactor
                    lineHeight: fit.questionLineHeight
                    text: facts.text
                    color: Theme.stageText
                    wrapMode: Text.WordWrap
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
                width: mainScroll.contentWidthNow
                tiles: facts.tiles
                pixelSize: fit.optionPixelSize
                badgeSize: fit.badgeSize
                minimumRowHeight: fit.rowHeight
                padding: fit.tilePadding
                badgeGap: fit.badgeGap
            }
            NumericAnswer {
                visible: facts.numeric
                y: mainScroll.answersTop
                height: mainScroll.contentHeight - y
                width: mainScroll.contentWidthNow
                text: facts.numericText
                revealed: facts.revealed
            }
        }

        // More below: the bottom edge of the scrolling part fades into the stage.
        Rectangle {
            objectName: "question.moreBelow"
            visible: mainScroll.interactive && !mainScroll.atYEnd
            anchors.bottom: mainScroll.bottom
            width: mainScroll.contentWidthNow
            height: 48
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(Theme.stageDeep.r, Theme.stageDeep.g, Theme.stageDeep.b, 0.85) }
            }
        }

        WhoAnswered {
            id: who
            visible: view.showsWho
            anchors.right: parent.right
            height: parent.height
            width: view.whoWidth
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
            topPadding: view.buttonPadding
            bottomPadding: view.buttonPadding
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
            topPadding: view.buttonPadding
            bottomPadding: view.buttonPadding
            visible: view.runState.phase !== Live.RunPhase.Revealed
            text: L10n.revealAnswer
            iconName: "visibility"
            color: Theme.aqua
            busy: view.busy
            onClicked: view.revealClicked()
        }
        StageButton {
            objectName: "question.next"
            topPadding: view.buttonPadding
            bottomPadding: view.buttonPadding
            visible: view.runState.phase === Live.RunPhase.Revealed
            text: facts.isLast ? L10n.revealResults : L10n.nextQuestion
            iconName: facts.isLast ? "emoji_events" : "arrow_forward"
            color: facts.isLast ? Theme.amber : Theme.aqua
            busy: view.busy
            onClicked: view.nextClicked()
        }
    }
}
