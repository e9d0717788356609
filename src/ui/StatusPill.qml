import QtQuick
import Quorvant

// A run's status as a small pill.
Pill {
    // A Live.SessionStatus value (write the scoped form: the Live names of RunPhase overlap).
    property int status: Live.SessionStatus.Lobby

    label: StatusLook.label(status)
    iconName: StatusLook.iconName(status)
    color: StatusLook.color(status)
}
