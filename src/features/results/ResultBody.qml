pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvant

// A loaded result: the pills, then the leaderboard card beside (or above) the awards and the questions.
// Cards keep a readable height; when the window is too short for them the body scrolls.
Flickable {
    id: body
    objectName: "result.body"
    // LiveTestResult
    property liveTestResult result

    readonly property bool wide: width >= 1100
    // ResultRules' award maps.
    readonly property var awards: ResultRules.awardList(result.awards)
    readonly property real gap: 20
    readonly property real boardMinHeight: 420
    readonly property real questionsMinHeight: 320
    readonly property real sideMinHeight: (awardsCard.visible ? awardsCard.height + gap : 0) + questionsMinHeight
    readonly property real areaMinHeight: wide ? Math.max(boardMinHeight, sideMinHeight)
                                               : boardMinHeight + gap + sideMinHeight

    contentWidth: width
    contentHeight: Math.max(height, 20 + pills.height + gap + areaMinHeight + 24)
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // A short window scrolls the page: the bar stays on screen meanwhile.
    ScrollBar.vertical: QvScrollBar { alwaysShown: true }

    Flow {
        id: pills
        objectName: "result.pills"
        x: 24
        y: 20
        width: parent.width - 48
        spacing: 12
        Repeater {
            model: ResultRules.resultPillList(body.result)
            delegate: Pill {
                required property var modelData
                required property int index
                objectName: "result.pill." + index
                large: true
                label: modelData.text
                iconName: modelData.icon
                color: modelData.color
            }
        }
    }

    Item {
        id: area
        x: 24
        anchors.top: pills.bottom
        anchors.topMargin: body.gap
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: parent.width - 48

        QvCard {
            id: boardCard
            objectName: "result.leaderboardCard"
            width: body.wide ? (area.width - body.gap) * 7 / 11 : area.width
            height: body.wide ? area.height
                              : Math.max(body.boardMinHeight, area.height - body.gap - body.sideMinHeight,
                                         (area.height - body.gap) * 3 / 5)

            QvText {
                id: boardHeading
                role: Theme.HeadlineSmall
                text: L10n.leaderboardTitle
            }
            LeaderboardTable {
                objectName: "result.leaderboard"
                visible: body.result.leaderboard.length > 0
                anchors.top: boardHeading.bottom
                anchors.topMargin: 12
                width: parent.width
                height: parent.height - boardHeading.height - 12
                leaderboard: body.result.leaderboard
            }
            QvText {
                objectName: "result.nobody"
                visible: body.result.leaderboard.length === 0
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                role: Theme.TitleLarge
                color: Theme.inkMuted
                text: L10n.nobodyTookPart
            }
        }

        Column {
            id: side
            x: body.wide ? boardCard.width + body.gap : 0
            y: body.wide ? 0 : boardCard.height + body.gap
            width: body.wide ? area.width - boardCard.width - body.gap : area.width
            height: body.wide ? area.height : area.height - boardCard.height - body.gap
            spacing: body.gap

            QvCard {
                id: awardsCard
                objectName: "result.awards"
                visible: body.awards.length > 0
                width: parent.width
                height: visible ? awardsColumn.implicitHeight + 2 * padding : 0

                Column {
                    id: awardsColumn
                    width: parent.width
                    spacing: 12
                    QvText {
                        role: Theme.HeadlineSmall
                        text: L10n.awardsTitle
                    }
                    Repeater {
                        model: body.awards
                        delegate: Row {
                            id: award
                            required property var modelData
                            objectName: "result.award." + modelData.kind
                            width: awardsColumn.width
                            spacing: 14
                            Icon {
                                name: award.modelData.icon
                                size: 36
                                color: award.modelData.color
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Column {
                                width: parent.width - 36 - parent.spacing
                                anchors.verticalCenter: parent.verticalCenter
                                QvText {
                                    objectName: "result.award.title"
                                    width: parent.width
                                    role: Theme.TitleMedium
                                    text: award.modelData.label + ": " + award.modelData.name
                                    elide: Text.ElideRight
                                }
                                QvText {
                                    visible: award.modelData.value !== ""
                                    width: parent.width
                                    role: Theme.BodyMedium
                                    color: Theme.inkMuted
                                    text: award.modelData.value
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }

            QvCard {
                id: questionsCard
                objectName: "result.questions"
                width: parent.width
                height: Math.max(body.questionsMinHeight,
                                 side.height - (awardsCard.visible ? awardsCard.height + side.spacing : 0))

                QvText {
                    id: questionsHeading
                    role: Theme.HeadlineSmall
                    text: L10n.questionsTitle
                }
                ListView {
                    id: questionList
                    objectName: "result.questionList"
                    anchors.top: questionsHeading.bottom
                    anchors.topMargin: 12
                    width: parent.width
                    height: parent.height - questionsHeading.height - 12
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: body.result.questions
                    spacing: 0
                    activeFocusOnTab: count > 0
                    ScrollBar.vertical: QvScrollBar { alwaysShown: true }
                    delegate: Column {
                        id: stat
                        required property var modelData
                        required property int index
                        objectName: "result.question." + index
                        width: questionList.width - 12
                        readonly property color tint: ResultRules.colorOf(modelData.correctPercent)
                        Item { width: 1; height: stat.index > 0 ? 10 : 0 }
                        Rectangle {
                            visible: stat.index > 0
                            width: parent.width
                            height: 1
                            color: Theme.line
                        }
                        Item { width: 1; height: stat.index > 0 ? 10 : 0 }
                        QvText {
                            objectName: "result.question.title"
                            width: parent.width
                            role: Theme.TitleMedium
                            text: ResultRules.titleOf(stat.modelData)
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Item { width: 1; height: 8 }
                        Row {
                            width: parent.width
                            spacing: 12
                            Rectangle {
                                id: track
                                width: parent.width - label.width - parent.spacing
                                height: 12
                                radius: 8
                                color: Theme.line
                                anchors.verticalCenter: parent.verticalCenter
                                Rectangle {
                                    width: track.width * ResultRules.fractionOf(stat.modelData.correctPercent)
                                    height: parent.height
                                    radius: parent.radius
                                    color: stat.tint
                                }
                            }
                            QvText {
                                id: label
                                objectName: "result.question.label"
                                role: Theme.TitleSmall
                                color: stat.tint
                                text: ResultRules.labelOf(stat.modelData.correctPercent)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }
        }
    }
}
