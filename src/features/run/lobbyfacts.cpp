/*
 * Derives the lobby's share and texts from the one stored LobbyInfo, which is replaced as a whole.
 */
#include "features/run/lobbyfacts.h"

#include "l10n/l10n.h"

#include <algorithm>

namespace qv {

qreal LobbyFacts::fractionOf(int joined, int invited)
{
    // Keeps the division from a zero divisor; more joined than invited, such as 5 of 4, gives 1.
    if (invited <= 0)
        return 0;
    return std::clamp(qreal(joined) / qreal(invited), 0.0, 1.0);
}

void LobbyFacts::setLobby(const LobbyInfo &lobby)
{
    if (m_lobby == lobby)
        return;
    m_lobby = lobby;
    emit changed();
}

QString LobbyFacts::joinedOfText() const
{
    return l10n().joinedOf(m_lobby.joined, m_lobby.invited);
}

QString LobbyFacts::notJoinedHeading() const
{
    return l10n().notJoinedYet() + QStringLiteral(" · ") + QString::number(m_lobby.notJoinedNames.size());
}

} // namespace qv
