import QtQuick
import QtQuick.Controls
import Quorvant

// The finale of a run on the stage: ranks 4 to 10 slide in from the bottom up, a drum roll, the podium
// rises from third place to the winner with fanfare and confetti, and the awards fade in. It is given what
// it shows and loads nothing; the sequence starts when it is first shown.
//
// The confetti comes from a Loader, and a Loader of this Qt cannot create a component bound to its file
// (pragma ComponentBehavior: Bound); so this file's components stay unbound, and where they reach the file's
// ids through the context, which they do safely, qmllint is told so.
Item {
    id: show
    objectName: "show"

    property string title
    // The FinishedInfo, or null (a run state's is null until the run has finished).
    property var finished
    // The run's number of questions; 0 shows no count.
    property int total: 0
    property string sessionId
    // "Close" was pressed; what it does is the embedding screen's.
    signal closeClicked()

    // LeaderboardEntry values, then ShowBoard's podium and rank row maps; untyped: this Qt reads a list from C++ into a typed list as empty.
    readonly property var leaderboard: finished ? finished.leaderboard : []
    readonly property var podium: ShowBoard.podiumColumns(leaderboard)
    readonly property var rankRows: ShowBoard.rankRowList(leaderboard)
    readonly property bool showRankColumn: middle.width >= 1000 && rankRows.length > 0
    // A short window (a small panel, or large text): a smaller heading and pills, lower buttons and tighter
    // gaps, so the podium and the buttons fit without scrolling.
    readonly property bool compact: height < 720
    readonly property real edge: compact ? 12 : 28
    readonly property real gap: compact ? 10 : 24
    readonly property real middleMinHeight: compact ? Math.max(200, awards.height) : awards.height + 20 + 280

    ShowSequenceModel {
        id: sequence
        entryCount: show.leaderboard.length
        sounds: App.sounds
    }

    ReportDownload {
        id: report
        api: App.liveTestApi
        dialogs: Dialogs
    }

    Component.onCompleted: sequence.start()
    Component.onDestruction: sequence.stop()

    // A rank row, sliding in from the left when shown. Its text grows with the row on a large panel (up to
    // twice the role's size), so a tall row is not a thin line of text.
    component RankRow: Item {
        id: slide
        // ShowBoard's { entry, shownAt } map.
        property var row
        readonly property bool shown: sequence.revealedRows >= row.shownAt // qmllint disable unqualified
        readonly property real grow: Math.max(1, Math.min(2, height * 0.3 / (21 * Theme.textFactor)))

        Rectangle {
            id: bar
            objectName: "show.rankRow." + slide.row.entry.rank
            width: slide.width
            height: slide.height
            x: slide.shown ? 0 : -1.2 * slide.width
            opacity: slide.shown ? 1 : 0
            // Once in place the row is drawn from a picture of itself: the show keeps asking for frames while
            // the confetti falls, and the picture costs one quad instead of the row's dozen pieces.
            layer.enabled: slide.shown && x === 0 && opacity === 1
            radius: 16
            color: Theme.stagePanelDark
            border.width: 1
            border.color: Theme.stagePanel
            Behavior on x { NumberAnimation { duration: 520; easing.type: Easing.OutCubic } }
            Behavior on opacity { NumberAnimation { duration: 400 } }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
                spacing: 12
                // On the name's line, whatever their sizes.
                QvText {
                    id: rank
                    width: 56 * slide.grow
                    anchors.baseline: rankName.baseline
                    role: Theme.HeadlineSmall
                    size: 25 * slide.grow
                    color: Theme.stageMuted
                    text: "#" + slide.row.entry.rank
                }
                Medal {
                    id: medal
                    anchors.verticalCenter: parent.verticalCenter
                    badge: slide.row.entry.badge
                    diameter: 34 * slide.grow
                }
                QvText {
                    id: rankName
                    objectName: "show.rankRow.name"
                    width: parent.width - rank.width - medal.width - points.width - 3 * parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    role: Theme.TitleLarge
                    size: 21 * slide.grow
                    color: Theme.stageText
                    text: slide.row.entry.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                QvText {
                    id: points
                    anchors.verticalCenter: parent.verticalCenter
                    role: Theme.TitleLarge
                    size: 21 * slide.grow
                    color: Theme.aqua
                    text: L10n.points(slide.row.entry.points)
                }
            }
        }
    }

    // One place of the podium: the winner's ribbon, the avatar, name and points, and the rising block.
    component PodiumPlace: Item {
        id: place
        // ShowBoard's { entry, place, heightFraction, color, raisedAt } map.
        property var column
        readonly property bool raised: sequence.revealedPlaces >= column.raisedAt // qmllint disable unqualified
        readonly property bool first: column.place === 1
        readonly property color tint: column.color
        readonly property real blockTarget: Math.max(44, column.heightFraction * height)
        // How far this place's group must shrink to fit above its block; the podium uses the smallest.
        readonly property real ownFit: Math.min(1, Math.max(0.1, (height - blockTarget - 12) / Math.max(1, group.implicitHeight)))
        property real fit: ownFit

        objectName: "show.podium." + column.place
        // How far the glow of a raised block reaches past it.
        readonly property real glowSpread: 30
        // Risen and still: what it draws no longer changes.
        readonly property bool settled: raised && group.scale === fit && group.opacity === 1
                                        && block.height === blockTarget

        // Everything the place draws, its glow included (which reaches past the place's sides). Once the place
        // has risen it is drawn from a picture of this, one quad for the frames the falling confetti asks for.
        Item {
            id: picture
            x: -place.glowSpread
            width: place.width + 2 * place.glowSpread
            height: place.height
            layer.enabled: place.settled

            Column {
                id: group
                objectName: "show.podium.group"
                width: Math.min(360, place.width)
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: block.top
                anchors.bottomMargin: 12
                spacing: 6
                transformOrigin: Item.Bottom
                scale: (place.raised ? 1 : 0.6) * place.fit
                opacity: place.raised ? 1 : 0
                Behavior on scale { NumberAnimation { duration: 650; easing.type: Easing.OutBack; easing.overshoot: 1.4 } }
                Behavior on opacity { NumberAnimation { duration: 500 } }

                Icon {
                    visible: place.first
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "military_tech"
                    size: 56
                    color: Theme.gold
                }
                Initials {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: place.column.entry.name
                    diameter: place.first ? 84 : 68
                    color: place.tint
                }
                QvText {
                    objectName: "show.podium.name"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    role: place.first ? Theme.HeadlineMedium : Theme.HeadlineSmall
                    color: Theme.stageText
                    text: place.column.entry.name
                    // A narrow column (a short window, the awards beside it) draws the name smaller rather than
                    // cut it; only a very long name still ends in an ellipsis.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(16 * Theme.textFactor)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                QvText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    role: Theme.TitleLarge
                    color: place.tint
                    text: L10n.points(place.column.entry.points)
                }
            }

            // The glow of a raised block: rings around it, fading outward, so it shows with every renderer and
            // costs only the ring's pixels, not the block's area again for each step.
            Repeater {
                model: place.raised ? 6 : 0
                delegate: Rectangle {
                    required property int index
                    // qmllint disable unqualified
                    readonly property real step: place.glowSpread / 6
                    readonly property real spread: step * (index + 1)
                    x: block.x - spread
                    y: block.y - spread
                    width: block.width + 2 * spread
                    height: block.height + spread
                    radius: 18 + spread
                    color: "transparent"
                    border.width: step
                    border.color: place.tint
                    // qmllint enable unqualified
                    opacity: 0.35 * (1 - index / 6)
                }
            }

            Item {
                id: block
                objectName: "show.podium.block"
                x: place.glowSpread
                width: place.width
                height: place.raised ? place.blockTarget : 0
                anchors.bottom: parent.bottom
                clip: true
                Behavior on height { NumberAnimation { duration: 900; easing.type: Easing.OutCubic } }

                // Rounded at the top only: the lower corners run past the bottom and are cut off.
                Rectangle {
                    width: parent.width
                    height: place.blockTarget + 18
                    radius: 18
                    gradient: Gradient {
                        GradientStop { position: 0; color: place.tint }
                        GradientStop {
                            position: place.blockTarget / (place.blockTarget + 18)
                            color: Qt.rgba(place.tint.r, place.tint.g, place.tint.b, 0.35)
                        }
                    }
                }
                Text {
                    objectName: "show.podium.number"
                    visible: place.raised && place.blockTarget > 70
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    text: place.column.place
                    font: Theme.displayMedium
                    color: Qt.rgba(Theme.navy.r, Theme.navy.g, Theme.navy.b, 0.7)
                }
            }
        }
    }

    // Everything but the confetti. The podium keeps a height it can be read at; when the window is too short
    // for it (a small panel with large text) the show scrolls.
    Flickable {
        id: body
        objectName: "show.body"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, show.edge + header.height + show.gap + show.middleMinHeight + show.gap
                                        + actions.height + show.edge)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: StageScrollBar {}

        Item {
            id: header
            objectName: "show.header"
            x: 40
            y: show.edge
            width: parent.width - 80
            height: Math.max(headings.implicitHeight, controls.implicitHeight)

            Column {
                id: headings
                width: parent.width - controls.width - 24
                spacing: 6
                QvText {
                    id: heading
                    objectName: "show.heading"
                    Accessible.role: Accessible.Heading
                    role: show.compact ? Theme.HeadlineMedium : Theme.DisplayMedium
                    color: Theme.stageText
                    text: L10n.resultsTitle
                }
                QvText {
                    id: showTitle
                    objectName: "show.title"
                    width: parent.width
                    role: Theme.TitleLarge
                    color: Theme.stageMuted
                    text: show.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item { width: 1; height: 4 }
                Flow {
                    // Below the buttons on the right, the pills may use the whole width.
                    width: heading.height + 6 + showTitle.height + 10 >= controls.height ? header.width : parent.width
                    spacing: 10
                    Repeater {
                        model: show.finished ? ResultRules.showPillList(show.finished, show.total) : []
                        delegate: Pill {
                            required property var modelData
                            required property int index
                            objectName: "show.pill." + index
                            large: !show.compact // qmllint disable unqualified
                            label: modelData.text
                            iconName: modelData.icon
                            color: modelData.color
                        }
                    }
                }
            }

            Row {
                id: controls
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: 8
                SoundToggle {
                    anchors.verticalCenter: parent.verticalCenter
                    muted: App.settings.muted
                    color: Theme.stageText
                }
                QvButton {
                    objectName: sequence.done ? "show.playAgain" : "show.skip"
                    anchors.verticalCenter: parent.verticalCenter
                    kind: QvButton.Text
                    labelColorOverride: Theme.stageText
                    iconName: sequence.done ? "replay" : "skip_next"
                    text: sequence.done ? L10n.playAgain : L10n.skipButton
                    onClicked: sequence.done ? sequence.start() : sequence.skip()
                }
            }
        }

        Item {
            id: middle
            objectName: "show.middle"
            x: 40
            anchors.top: header.bottom
            anchors.topMargin: show.gap
            anchors.bottom: actions.top
            anchors.bottomMargin: show.gap
            width: parent.width - 80

            Column {
                id: rankColumn
                objectName: "show.rankColumn"
                visible: show.showRankColumn
                width: show.showRankColumn ? (middle.width - 32) * 4 / 10 : 0
                height: parent.height
                spacing: 10
                readonly property real slotHeight: (height - 6 * spacing) / 7
                Repeater {
                    model: show.rankRows
                    delegate: RankRow {
                        required property var modelData
                        // qmllint disable unqualified
                        width: rankColumn.width
                        height: rankColumn.slotHeight
                        // qmllint enable unqualified
                        row: modelData
                    }
                }
            }

            Item {
                id: podiumColumn
                objectName: "show.podiumColumn"
                x: show.showRankColumn ? rankColumn.width + 32 : 0
                width: middle.width - x
                height: parent.height

                Row {
                    id: podium
                    objectName: "show.podium"
                    // One scale for every place, so the winner never looks smaller than the others.
                    readonly property real fit: {
                        let f = 1
                        for (let i = 0; i < children.length; ++i)
                            if (children[i].ownFit !== undefined)
                                f = Math.min(f, children[i].ownFit)
                        return f
                    }
                    visible: show.podium.length > 0
                    // Columns keep the shape of a podium however few places there are. On a short window the
                    // awards stand beside it.
                    readonly property real room: show.compact ? parent.width - awards.width - 24 : parent.width
                    width: Math.min(room, show.podium.length * 320 + (show.podium.length - 1) * spacing)
                    x: (room - width) / 2
                    height: show.compact ? parent.height : parent.height - awards.height - 20
                    spacing: 16
                    Repeater {
                        model: show.podium
                        delegate: PodiumPlace {
                            required property var modelData
                            column: modelData
                            // qmllint disable unqualified
                            fit: podium.fit
                            width: (podium.width - (show.podium.length - 1) * podium.spacing) / show.podium.length
                            height: podium.height
                            // qmllint enable unqualified
                        }
                    }
                }

                QvText {
                    objectName: "show.nobody"
                    visible: show.podium.length === 0
                    width: podium.room
                    anchors.centerIn: podium
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    role: Theme.HeadlineSmall
                    color: Theme.stageMuted
                    text: L10n.nobodyTookPart
                }

                ShowAwards {
                    id: awards
                    objectName: "show.awards"
                    width: show.compact ? parent.width * 0.32 : parent.width
                    x: parent.width - width
                    y: show.compact ? (parent.height - height) / 2 : parent.height - height
                    awards: show.finished ? ResultRules.awardList(show.finished.awards) : []
                    compact: show.compact
                    opacity: sequence.done ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 600 } }
                }
            }
        }

        Flow {
            id: actions
            objectName: "show.actions"
            // At the right end; the buttons stay in reading order, so Tab goes left to right.
            readonly property real oneLine: fullBoardButton.implicitWidth + reportButton.implicitWidth
                                            + closeButton.implicitWidth + 2 * spacing
            width: Math.min(parent.width - 80, oneLine)
            x: parent.width - 40 - width
            anchors.bottom: parent.bottom
            anchors.bottomMargin: show.edge
            spacing: 16
            readonly property real buttonPadding: show.compact ? 8 : 18
            readonly property int labelRole: show.compact ? Theme.TitleLarge : Theme.HeadlineSmall

            StageOutlineButton {
                id: fullBoardButton
                labelRole: actions.labelRole
                topPadding: actions.buttonPadding
                bottomPadding: actions.buttonPadding
                objectName: "show.fullLeaderboard"
                text: L10n.fullLeaderboard
                iconName: "format_list_numbered"
                onClicked: leaderboardDialog.open()
            }
            StageOutlineButton {
                id: reportButton
                labelRole: actions.labelRole
                objectName: "show.report"
                topPadding: actions.buttonPadding
                bottomPadding: actions.buttonPadding
                text: L10n.reportButton
                iconName: "download"
                onClicked: report.start(show.sessionId, show.title)
            }
            StageButton {
                id: closeButton
                labelRole: actions.labelRole
                objectName: "show.close"
                topPadding: actions.buttonPadding
                bottomPadding: actions.buttonPadding
                text: L10n.closeButton
                iconName: "check"
                color: Theme.aqua
                onClicked: show.closeClicked()
            }
        }
    }

    Loader {
        objectName: "show.confettiLayer"
        anchors.fill: parent
        active: sequence.confettiOn
        sourceComponent: Confetti { objectName: "show.confetti" }
    }

    LeaderboardDialog {
        id: leaderboardDialog
        leaderboard: show.leaderboard
    }
}
