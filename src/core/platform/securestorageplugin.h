#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace qv {

// Where and how an item is kept in the user's keychain. Platforms map what they can.
struct SecureItemOptions {
    QString service;
    bool readableOnlyWhenUnlocked = true;
    bool synchronizable = false;
    bool dataProtectionKeychain = false;
    bool secureEnclave = false;
};

// The operating system's secure store. Every failure is thrown as PlatformError.
class SecureStoragePlugin {
public:
    virtual ~SecureStoragePlugin() = default;
    // Completes with the stored text, or nothing when the key has no item.
    virtual QCoro::Task<std::optional<QString>> read(QString key, SecureItemOptions options) = 0;
    virtual QCoro::Task<void> write(QString key, QString value, SecureItemOptions options) = 0;
    // Removing an item that does not exist succeeds.
    virtual QCoro::Task<void> remove(QString key, SecureItemOptions options) = 0;
};

} // namespace qv
