/*
 * Awaits the settings entry and passes its text to settingsFromStoredText, so an absent entry and
 * an unreadable one both end as defaults.
 */
#include "store/startupreaders.h"

#include "store/storedrecords.h"

namespace qv {

QCoro::Task<AppSettings> loadSettings(KeyValueStore *store)
{
    const std::optional<QString> text = co_await store->read(KeyValueStore::settingsKey());
    if (!text)
        co_return AppSettings{};
    co_return settingsFromStoredText(*text);
}

} // namespace qv
