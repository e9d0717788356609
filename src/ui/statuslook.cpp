/*
 * Maps a run's status to a label, an icon and a colour through three separate switches, so a new
 * status needs a case in each. Lobby breaks out to the return after the switch, which also answers
 * for a value outside the enum. Leaving out a default label lets the compiler warn about a status
 * without a case.
 */
#include "ui/statuslook.h"

#include "l10n/l10n.h"
#include "ui/theme.h"

namespace qv {

StatusLook::StatusLook(QObject *parent) : QObject(parent) {}

QString StatusLook::label(SessionStatus status)
{
    switch (status) {
    case SessionStatus::Running:
        return l10n().statusRunning();
    case SessionStatus::Finished:
        return l10n().statusFinished();
    case SessionStatus::Cancelled:
        return l10n().statusCancelled();
    case SessionStatus::Lobby:
        break;
    }
    return l10n().statusLobby();
}

QString StatusLook::iconName(SessionStatus status)
{
    switch (status) {
    case SessionStatus::Running:
        return QStringLiteral("play_circle");
    case SessionStatus::Finished:
        return QStringLiteral("check_circle");
    case SessionStatus::Cancelled:
        return QStringLiteral("cancel");
    case SessionStatus::Lobby:
        break;
    }
    return QStringLiteral("groups");
}

QColor StatusLook::color(SessionStatus status)
{
    switch (status) {
    case SessionStatus::Running:
        return Theme::coral();
    case SessionStatus::Finished:
        return Theme::deepGreen();
    case SessionStatus::Cancelled:
        return Theme::inkMuted();
    case SessionStatus::Lobby:
        break;
    }
    return Theme::sky();
}

} // namespace qv
