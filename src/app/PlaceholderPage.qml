import QtQuick
import Quorvant

// Stands in for a screen that is not built yet; takes whatever any route gives.
Rectangle {
    property bool pastTab: false
    property string testId
    property var card
    property var runArgs
    property string sessionId
    property string error
    color: Qv.page
}
