/*
 * Keeps key-value entries in a hash behind a coroutine interface, though neither coroutine awaits
 * anything.
 */
#include "memorykeyvaluestore.h"

namespace qv::test {

QCoro::Task<std::optional<QString>> MemoryKeyValueStore::read(QString key)
{
    co_return value(key);
}

QCoro::Task<void> MemoryKeyValueStore::write(QString key, std::optional<QString> value)
{
    // Removals are logged too: an empty optional is recorded here, then erases the key below.
    m_writes.append({key, value});
    if (value)
        m_entries.insert(key, *value);
    else
        m_entries.remove(key);
    co_return;
}

std::optional<QString> MemoryKeyValueStore::value(const QString &key) const
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return *it;
}

} // namespace qv::test
