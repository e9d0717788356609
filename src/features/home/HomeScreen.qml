import QtQuick
import QtQuick.Templates as T
import Quorvant

// Where a signed-in teacher lands: the top bar (mark, refresh, account), the permission notice when the
// account may not host, and the two tabs. A tab's contents exist only while it shows.
Rectangle {
    id: home
    objectName: "home.screen"
    color: Theme.page

    // Open on "Past results" ("/?tab=past").
    property bool pastTab: false
    property int currentTab: pastTab ? 1 : 0

    // The settings sheet is made when first opened: its controls are not loaded before the first frame.
    property T.Popup settings: null

    function showSettingsSheet() {
        if (!settings) {
            const component = Qt.createComponent("SettingsDialog.qml")
            settings = component.createObject(home)
            if (!settings) {
                console.warn("Settings:", component.errorString())
                return
            }
        }
        settings.open()
    }

    Column {
        id: top
        width: parent.width

        Item {
            id: bar
            objectName: "home.topBar"
            width: parent.width
            height: Math.max(76, account.implicitHeight + 12)

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                Image {
                    objectName: "home.icon"
                    source: Theme.brandImage("quorvant-icon-44") // drawn at its own size
                    sourceSize: "44x44"
                    width: 44
                    height: 44
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    anchors.verticalCenter: parent.verticalCenter
                }
                QvText {
                    objectName: "home.title"
                    role: Theme.HeadlineSmall
                    text: L10n.appTitle
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                QvButton {
                    id: refresh
                    objectName: "home.refresh"
                    kind: QvButton.Icon
                    iconName: "refresh"
                    accessibleName: L10n.refreshTooltip
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: {
                        App.invalidate(Entries.liveTests)
                        App.invalidate(Entries.pastSessions)
                    }
                }

                AccountButton {
                    id: account
                    displayName: App.session.displayName
                    email: App.session.email
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: home.showSettingsSheet()
                }
            }
        }

        Flickable {
            id: tabBar
            objectName: "home.tabBar"
            width: parent.width
            height: tabRow.implicitHeight
            contentWidth: tabRow.implicitWidth + 32
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true
            Row {
                id: tabRow
                x: 16
                HomeTabButton {
                    objectName: "home.tab.live"
                    text: L10n.liveTestsTab
                    selected: home.currentTab === 0
                    onClicked: home.currentTab = 0
                }
                HomeTabButton {
                    objectName: "home.tab.past"
                    text: L10n.pastResultsTab
                    selected: home.currentTab === 1
                    onClicked: home.currentTab = 1
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.line }

        Rectangle {
            id: notice
            objectName: "home.permissionNotice"
            visible: App.hasSession && !App.session.canRunLiveTests
            width: parent.width
            height: visible ? noticeText.implicitHeight + 28 : 0
            color: Theme.amberTint
            QvText {
                id: noticeText
                x: 24
                width: parent.width - 48
                anchors.verticalCenter: parent.verticalCenter
                role: Theme.TitleMedium
                text: L10n.noLiveHostPermission
                wrapMode: Text.WordWrap
            }
        }
    }

    // Swiping moves one whole tab at a time.
    T.SwipeView {
        id: pages
        objectName: "home.pages"
        contentItem: ListView {
            model: pages.contentModel
            interactive: pages.interactive
            currentIndex: pages.currentIndex
            focus: pages.focus
            spacing: pages.spacing
            orientation: pages.orientation
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            highlightRangeMode: ListView.StrictlyEnforceRange
            preferredHighlightBegin: 0
            preferredHighlightEnd: 0
            highlightMoveDuration: 250
            maximumFlickVelocity: 4 * (pages.orientation === Qt.Horizontal ? width : height)
        }
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        currentIndex: home.currentTab
        onCurrentIndexChanged: home.currentTab = currentIndex

        Loader {
            objectName: "home.page.live"
            active: T.SwipeView.isCurrentItem
            sourceComponent: LiveTestsTab {}
        }
        Loader {
            objectName: "home.page.past"
            active: T.SwipeView.isCurrentItem
            sourceComponent: PastResultsTab {}
        }
    }
}
