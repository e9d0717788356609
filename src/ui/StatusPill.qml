import QtQuick
import Quorvant

// A run's status as a small pill.
Pill {
    // A Live.SessionStatus value.
    property int status: Live.Lobby

    label: status === Live.Running ? L10n.statusRunning
         : status === Live.Finished ? L10n.statusFinished
         : status === Live.Cancelled ? L10n.statusCancelled
         : L10n.statusLobby
    iconName: status === Live.Running ? "play_circle"
            : status === Live.Finished ? "check_circle"
            : status === Live.Cancelled ? "cancel"
            : "groups"
    color: status === Live.Running ? Qv.coral
         : status === Live.Finished ? Qv.deepGreen
         : status === Live.Cancelled ? Qv.inkMuted
         : Qv.sky
}
