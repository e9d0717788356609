#pragma once

#include "core/platform/platform.h"
#include "core/platform/platformerror.h"
#include "core/platform/securestorageplugin.h"

#include <QCoroTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

// An in-memory keychain that can refuse every call, as a locked or missing one does. Each call completes on a
// later turn of the event loop, as the real store does.
class FakeSecureStorage : public qv::SecureStoragePlugin {
public:
    struct Call {
        QString operation;
        QString key;
        qv::SecureItemOptions options;
    };

    QHash<QString, QString> items;
    QList<Call> calls;
    // When set, every call fails with this text.
    std::optional<QString> failure;

    // Puts a new fake into the platform registry, which owns it, and gives it back.
    FakeSecureStorage() = default;
    FakeSecureStorage(const FakeSecureStorage &) = delete;
    FakeSecureStorage &operator=(const FakeSecureStorage &) = delete;
    ~FakeSecureStorage() override { *m_alive = false; }

    static FakeSecureStorage *install()
    {
        auto fake = std::make_unique<FakeSecureStorage>();
        FakeSecureStorage *installed = fake.get();
        qv::Platform::registerSecureStorage(std::move(fake));
        return installed;
    }

    QCoro::Task<std::optional<QString>> read(QString key, qv::SecureItemOptions options) override
    {
        calls.append({QStringLiteral("read"), key, options});
        co_await nextTurn(m_alive);
        if (failure)
            throw qv::PlatformError(*failure);
        if (!items.contains(key))
            co_return std::nullopt;
        co_return items.value(key);
    }

    QCoro::Task<void> write(QString key, QString value, qv::SecureItemOptions options) override
    {
        calls.append({QStringLiteral("write"), key, options});
        co_await nextTurn(m_alive);
        if (failure)
            throw qv::PlatformError(*failure);
        items.insert(key, value);
    }

    QCoro::Task<void> remove(QString key, qv::SecureItemOptions options) override
    {
        calls.append({QStringLiteral("remove"), key, options});
        co_await nextTurn(m_alive);
        if (failure)
            throw qv::PlatformError(*failure);
        items.remove(key);
    }

private:
    // A call still under way when the test puts a new fake in this one's place (the app's last settings write
    // as a test ends) must not touch the fake it came from once that is gone.
    static QCoro::Task<void> nextTurn(std::shared_ptr<bool> alive)
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await timer;
        if (!*alive)
            throw qv::PlatformError(QStringLiteral("The keychain went away."));
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
