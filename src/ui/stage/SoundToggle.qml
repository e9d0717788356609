import QtQuick
import Quorvant

// The stage's sound switch. Shows the given `muted` (its owner passes the setting, so it follows changes made
// elsewhere); pressing it flips the setting, and muting also silences whatever is still playing.
StageIconButton {
    id: toggle
    objectName: "stage.sound"
    property bool muted: App.settings.muted

    iconName: muted ? "volume_off" : "volume_up"
    text: muted ? L10n.turnSoundsOn : L10n.muteSounds

    onClicked: {
        const muting = !toggle.muted
        App.settingsController.setMuted(muting)
        if (muting)
            App.sounds.silence()
    }
}
