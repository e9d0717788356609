pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvant

// The lobby on the stage: how many of the invited have joined and who, how to join, and the buttons to
// invite again and to start the first question.
Item {
    id: lobby
    objectName: "lobby.view"
    property runState runState
    // "Send again" and "Start · question 1" were pressed (the run screen asks first when nobody has joined).
    signal sendAgainClicked()
    signal startClicked()

    readonly property bool busy: runState.busy
    // A short stage: a smaller count, and the two parts side by side even a little below 1000 wide, since
    // stacked they would leave the names a sliver.
    readonly property bool compact: height < 640
    readonly property bool wide: width >= 1000 || (width >= 900 && height < 720)

    LobbyModel {
        id: facts
        lobby: lobby.runState.lobby
    }
    JoinedNamesModel {
        id: joinedModel
        joinedNames: lobby.runState.lobby.joinedNames
    }

    Flickable {
        id: infoScroll
        x: 0
        y: 0
        width: lobby.wide ? (lobby.width - 32) * 5 / 11 : lobby.width
        height: lobby.wide ? buttons.y - 24 : Math.min(info.implicitHeight, (buttons.y - 24) * 0.45)
        contentHeight: info.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: StageScrollBar {}

        Column {
            id: info
            width: infoScroll.width - 12
            spacing: 14

            QvText {
                role: Theme.LabelSmall
                weight: Font.Bold
                size: 16
                letterSpacing: 2
                text: L10n.lobbyTitle.toUpperCase()
                color: Theme.aqua
            }
            // The count shrinks to the column's width rather than run past it.
            Item {
                width: countRow.width * countRow.scale
                height: countRow.height * countRow.scale
                Row {
                    id: countRow
                    objectName: "lobby.count"
                    spacing: 0
                    scale: Math.min(1, info.width / Math.max(1, implicitWidth))
                    transformOrigin: Item.TopLeft
                    Accessible.role: Accessible.StaticText
                    Accessible.name: facts.joinedOfText
                    Text {
                        id: joinedText
                        text: facts.joined
                        color: Theme.stageText
                        font.family: Theme.fontFamily
                        font.weight: Font.Bold
                        font.pixelSize: (lobby.compact ? 72 : 120) * Math.min(Theme.textFactor, 1.25)
                        lineHeight: 1.0
                        textFormat: Text.PlainText
                    }
                    QvText {
                        id: invitedText
                        y: joinedText.baselineOffset - baselineOffset
                        role: Theme.DisplaySmall
                        text: "  / " + facts.invited
                        color: Theme.stageMuted
                    }
                }
            }
            QvText {
                objectName: "lobby.joinedOf"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                role: Theme.HeadlineSmall
                weight: Font.DemiBold
                text: facts.joinedOfText
                color: Theme.stageMuted
            }
            StageProgressBar {
                width: parent.width
                height: 18
                value: facts.fraction
                duration: 500
            }
            StagePanel {
                width: parent.width
                implicitHeight: howColumn.implicitHeight + 2 * padding
                Column {
                    id: howColumn
                    width: parent.width
                    spacing: 8
                    Row {
                        spacing: 12
                        Icon { name: "notifications_active"; size: 30 * Math.min(Theme.textFactor, 1.4); color: Theme.amber }
                        QvText {
                            role: Theme.TitleLarge
                            weight: Font.Bold
                            text: L10n.howStudentsJoin
                            color: Theme.stageText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    QvText {
                        width: parent.width
                        role: Theme.BodyLarge
                        text: L10n.howStudentsJoinBody
                        color: Theme.stageMuted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        wrapMode: Text.WordWrap
                    }
                }
            }
            Pill {
                objectName: "lobby.questions"
                visible: lobby.runState.total > 0
                Accessible.role: Accessible.StaticText
                Accessible.name: label
                large: true
                color: Theme.aqua
                iconName: "help_outline"
                label: L10n.questionsCount(lobby.runState.total)
            }
        }
    }

    StagePanel {
        id: names
        objectName: "lobby.names"
        x: lobby.wide ? infoScroll.width + 32 : 0
        y: lobby.wide ? 0 : infoScroll.height + 20
        width: lobby.wide ? lobby.width - x : lobby.width
        height: buttons.y - 24 - y
        padding: 22

        Row {
            id: joinedHeading
            spacing: 12
            QvText {
                role: Theme.HeadlineSmall
                weight: Font.Bold
                text: L10n.joinedTitle
                color: Theme.stageText
                Accessible.role: Accessible.Heading
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
            }
            Pill {
                objectName: "lobby.joinedPill"
                color: Theme.aqua
                label: String(facts.joined)
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Item {
            id: joinedArea
            y: joinedHeading.height + 14
            width: parent.width
            height: parent.height - y - (notJoined.visible ? notJoined.height + 16 : 0)

            QvText {
                objectName: "lobby.waiting"
                anchors.centerIn: parent
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: joinedModel.count === 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                role: Theme.TitleLarge
                text: L10n.waitingForStudents
                color: Theme.stageMuted
            }

            Flickable {
                id: joinedScroll
                anchors.fill: parent
                visible: joinedModel.count > 0
                contentHeight: joinedFlow.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: StageScrollBar {}
                // Only the chips in view exist: a class of a thousand is not made, laid out and drawn in
                // full at every arrival.
                ChipFlow {
                    id: joinedFlow
                    objectName: "lobby.joinedFlow"
                    width: joinedScroll.width - 12
                    spacing: 10
                    viewTop: joinedScroll.contentY
                    viewHeight: joinedScroll.height
                    textFactor: Theme.textFactor
                    // Keyed by name and occurrence, so a chip stays with its student.
                    model: joinedModel
                    delegate: NameChip {
                        required property bool arrived
                        objectName: "j-" + name
                        joined: true
                        animateEntrance: arrived
                    }
                }
            }
        }

        Column {
            id: notJoined
            objectName: "lobby.notJoined"
            visible: facts.notJoinedNames.length > 0
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 10
            Rectangle { width: parent.width; height: 1; color: Theme.stagePanel }
            QvText {
                role: Theme.TitleMedium
                text: facts.notJoinedHeading
                Accessible.role: Accessible.Heading
                Accessible.name: text
                color: Theme.stageMuted
            }
            Flickable {
                id: notJoinedScroll
                objectName: "lobby.notJoinedNames"
                width: parent.width
                height: Math.min(96, notJoinedFlow.implicitHeight)
                contentHeight: notJoinedFlow.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: StageScrollBar {}
                ChipFlow {
                    id: notJoinedFlow
                    objectName: "lobby.notJoinedFlow"
                    width: parent.width - 12
                    spacing: 8
                    viewTop: notJoinedScroll.contentY
                    viewHeight: notJoinedScroll.height
                    textFactor: Theme.textFactor
                    model: facts.notJoinedNames
                    delegate: NameChip {
                        required property bool arrived
                        joined: false
                    }
                }
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 20
        StageOutlineButton {
            id: sendAgainButton
            objectName: "lobby.sendAgain"
            text: L10n.sendAgainButton
            iconName: "send"
            enabled: !lobby.busy
            onClicked: lobby.sendAgainClicked()
        }
        StageButton {
            id: startButton
            objectName: "lobby.start"
            text: L10n.startFirstQuestion
            iconName: "play_arrow"
            color: Theme.aqua
            busy: lobby.busy
            onClicked: lobby.startClicked()
        }
    }
}
