import QtQuick
import Quorvant

// One live test: subject, run facts, title, courses, question count and time, and "Start". The whole
// card starts the test as the button does.
QvCard {
    id: tile
    property liveTestCard card
    signal start()

    objectName: "liveTest." + card.id
    padding: 24
    tappable: true
    onTapped: tile.start()
    accessibleName: card.title
    // The Start button is the keyboard's and the screen reader's way in; one stop per tile is enough.
    activeFocusOnTab: false
    Accessible.role: Accessible.Grouping

    Item {
        anchors.fill: parent

        Item {
            id: topRow
            width: parent.width
            height: Math.max(subject.visible ? subject.implicitHeight : 0, facts.implicitHeight)
            Pill {
                id: subject
                visible: tile.card.subjectTitle !== ""
                label: tile.card.subjectTitle
                iconName: "menu_book"
                color: Theme.brand
                width: Math.min(implicitWidth, topRow.width * 0.5)
                anchors.verticalCenter: parent.verticalCenter
            }
            QvText {
                id: facts
                objectName: "liveTest.facts"
                anchors.left: subject.visible ? subject.right : parent.left
                anchors.leftMargin: subject.visible ? 12 : 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                role: Theme.BodySmall
                color: Theme.inkMuted
                text: LiveTestText.runFacts(tile.card)
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        QvText {
            id: title
            objectName: "liveTest.title"
            anchors.top: topRow.bottom
            anchors.topMargin: 14
            width: parent.width
            // At most two lines, fewer when large text leaves no room above the courses and the button.
            height: Math.max(0, Math.min(implicitHeight, bottomRow.y - 12 - courses.implicitHeight - 6 - y))
            role: Theme.HeadlineSmall
            text: tile.card.title
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        QvText {
            id: courses
            objectName: "liveTest.courses"
            anchors.top: title.bottom
            anchors.topMargin: 6
            width: parent.width
            role: Theme.BodyMedium
            color: Theme.inkMuted
            text: LiveTestText.courseLine(tile.card)
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Item {
            id: bottomRow
            anchors.bottom: parent.bottom
            width: parent.width
            height: Math.max(startButton.implicitHeight, factsFlow.implicitHeight)

            Flow {
                id: factsFlow
                anchors.left: parent.left
                anchors.right: startButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 18
                Row {
                    spacing: 6
                    Icon { name: "help_outline"; size: 24; color: Theme.inkMuted; anchors.verticalCenter: parent.verticalCenter }
                    QvText {
                        objectName: "liveTest.questions"
                        role: Theme.TitleMedium
                        text: L10n.questionsCount(tile.card.questionCount)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Row {
                    spacing: 6
                    Icon { name: "timer"; size: 24; color: Theme.inkMuted; anchors.verticalCenter: parent.verticalCenter }
                    QvText {
                        objectName: "liveTest.seconds"
                        role: Theme.TitleMedium
                        text: L10n.secondsEach(tile.card.secondsPerQuestion)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            QvButton {
                id: startButton
                objectName: "liveTest.start"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.startTest
                // Five tiles give five "Start" buttons: a screen reader says which test each one starts.
                accessibleName: L10n.startTest + " " + tile.card.title
                iconName: "play_arrow"
                onClicked: tile.start()
            }
        }
    }
}
