import QtQuick
import Quorvant

// The stage's full-screen switch. Its icon shows the window state as last asked for: on first show and after
// each press, so it stays right even when the toggle failed.
StageIconButton {
    id: button
    objectName: "stage.fullScreen"
    readonly property bool fullScreen: fullScreenState.fullScreen

    iconName: fullScreen ? "fullscreen_exit" : "fullscreen"
    text: fullScreen ? L10n.exitFullScreen : L10n.fullScreen
    onClicked: fullScreenState.toggle()

    // Full screen on or off from elsewhere on the stage (F5, Escape); the icon follows.
    function setWanted(on) {
        fullScreenState.setWanted(on)
    }

    FullScreenState { id: fullScreenState }
}
