/*
 * Replaces the held LobbyInfo only when the new one differs, and works out the share joined and
 * both texts from it on each read.
 */
#include "features/run/lobbymodel.h"

#include "l10n/l10n.h"

#include <algorithm>

namespace qv {

qreal LobbyModel::fractionOf(int joined, int invited)
{
    if (invited <= 0)
        return 0;
    // 6 joined of 5 invited gives 1.2, held to 1.
    return std::clamp(qreal(joined) / qreal(invited), 0.0, 1.0);
}

void LobbyModel::setLobby(const LobbyInfo &lobby)
{
    if (m_lobby == lobby)
        return;
    m_lobby = lobby;
    emit changed();
}

QString LobbyModel::joinedOfText() const
{
    return l10n().joinedOf(m_lobby.joined, m_lobby.invited);
}

QString LobbyModel::notJoinedHeading() const
{
    return l10n().notJoinedYet() + QStringLiteral(" · ") + QString::number(m_lobby.notJoinedNames.size());
}

} // namespace qv
