import QtQuick
import Quorvant

// A run's status as a small pill.
Pill {
    // A Live.SessionStatus value (write the scoped form: the Live names of RunPhase overlap).
    property int status: Live.SessionStatus.Lobby

    label: status === Live.SessionStatus.Running ? L10n.statusRunning
         : status === Live.SessionStatus.Finished ? L10n.statusFinished
         : status === Live.SessionStatus.Cancelled ? L10n.statusCancelled
         : L10n.statusLobby
    iconName: status === Live.SessionStatus.Running ? "play_circle"
            : status === Live.SessionStatus.Finished ? "check_circle"
            : status === Live.SessionStatus.Cancelled ? "cancel"
            : "groups"
    color: status === Live.SessionStatus.Running ? Theme.coral
         : status === Live.SessionStatus.Finished ? Theme.deepGreen
         : status === Live.SessionStatus.Cancelled ? Theme.inkMuted
         : Theme.sky
}
