import QtQuick
import Quorvant
import "Texts.js" as Texts

// A run's status as a small pill.
Pill {
    // A Live.SessionStatus value.
    property int status: Live.Lobby

    label: status === Live.Running ? Texts.statusRunning
         : status === Live.Finished ? Texts.statusFinished
         : status === Live.Cancelled ? Texts.statusCancelled
         : Texts.statusLobby
    iconName: status === Live.Running ? "play_circle"
            : status === Live.Finished ? "check_circle"
            : status === Live.Cancelled ? "cancel"
            : "groups"
    color: status === Live.Running ? Qv.coral
         : status === Live.Finished ? Qv.deepGreen
         : status === Live.Cancelled ? Qv.inkMuted
         : Qv.sky
}
