/*
 * Parses the stored text with storedObject and builds the session from that object through
 * AuthSession::fromJson.
 */
#include "auth/storedsession.h"

#include "store/storedrecords.h"

namespace qv {

std::optional<AuthSession> sessionFromStoredText(const QString &text)
{
    const std::optional<QJsonObject> record = storedObject(text);
    if (!record)
        return std::nullopt;
    return AuthSession::fromJson(*record);
}

} // namespace qv
