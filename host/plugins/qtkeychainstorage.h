#pragma once

#include "core/platform/securestorageplugin.h"

namespace qv::host {

// The user's keychain through QtKeychain (Secret Service on Linux). Never falls back to plain text.
class QtKeychainStorage : public SecureStoragePlugin {
public:
    QCoro::Task<std::optional<QString>> read(QString key, SecureItemOptions options) override;
    QCoro::Task<void> write(QString key, QString value, SecureItemOptions options) override;
    QCoro::Task<void> remove(QString key, SecureItemOptions options) override;
};

} // namespace qv::host
