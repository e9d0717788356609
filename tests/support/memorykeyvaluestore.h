#pragma once

#include "store/keyvaluestore.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace qv::test {

// An in-memory store that records every write in order (the real one talks to the user's keychain).
class MemoryKeyValueStore : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;

    std::optional<QString> value(const QString &key) const;
    const QList<QPair<QString, std::optional<QString>>> &writes() const { return m_writes; }

private:
    QHash<QString, QString> m_entries;
    QList<QPair<QString, std::optional<QString>>> m_writes;
};

} // namespace qv::test
