/*
 * Reads the text under the session key and passes it to sessionFromStoredText; a missing entry
 * gives no session.
 */
#include "auth/startupsessionreader.h"

#include "auth/storedsession.h"

namespace qv {

QCoro::Task<std::optional<AuthSession>> loadSession(KeyValueStore *store)
{
    const std::optional<QString> text = co_await store->read(KeyValueStore::sessionKey());
    if (!text)
        co_return std::nullopt;
    co_return sessionFromStoredText(*text);
}

} // namespace qv
