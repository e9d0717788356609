#pragma once

#include "core/platform/securestorageplugin.h"
#include "store/keyvaluestore.h"

namespace qv {

// Every entry is an item of the user's keychain, reached through the platform's secure storage, all under
// one service name with the entry's key as the account. Failures are logged and swallowed; there is no
// fallback to any other storage.
class SecureKeyValueStore : public KeyValueStore {
public:
    static QString serviceName() { return QStringLiteral("com.quorvant.teacher"); }
    // Passed on every read, write and delete.
    static SecureItemOptions itemOptions();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;
};

} // namespace qv
