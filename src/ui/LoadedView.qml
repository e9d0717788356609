import QtQuick
import Quorvant

// A loaded entry's four faces in one place: the spinner while it loads, the error pane when it failed (its
// "Try again" loads again; its "Sign in" is the owner's to handle), the empty pane when it loaded nothing to
// show, else the content (the children). The parts are named after `name`: name.loading, name.error and
// name.empty.
Item {
    id: view
    // The Loaded handle to show.
    property Loaded loaded: null
    property string name
    property string errorName: name + ".error"
    property bool stageLook: false
    // The error and empty panes keep this far from the edges.
    property real paneMargins: 24
    // The loaded value has nothing to show: the empty pane shows instead of the content.
    property bool empty: false
    property string emptyIconName: "inbox"
    property string emptyTitle
    property string emptyMessage
    default property alias content: contentArea.data

    readonly property bool ready: loaded !== null && loaded.ready
    readonly property bool showsEmpty: ready && empty
    readonly property bool showsContent: ready && !showsEmpty

    // "Sign in" was pressed on an expired sign-in.
    signal signInClicked()

    Loading {
        objectName: view.name + ".loading"
        anchors.fill: parent
        visible: view.loaded !== null && view.loaded.loading
        stageLook: view.stageLook
    }

    ErrorPane {
        objectName: view.errorName
        anchors.fill: parent
        anchors.margins: view.paneMargins
        visible: view.loaded !== null && view.loaded.failed
        error: view.loaded !== null ? view.loaded.error : null
        stageLook: view.stageLook
        onRetryClicked: view.loaded.invalidate()
        onSignInClicked: view.signInClicked()
    }

    EmptyPane {
        objectName: view.name + ".empty"
        anchors.fill: parent
        anchors.margins: view.paneMargins
        visible: view.showsEmpty
        iconName: view.emptyIconName
        title: view.emptyTitle
        message: view.emptyMessage
    }

    Item {
        id: contentArea
        anchors.fill: parent
        visible: view.showsContent
    }
}
