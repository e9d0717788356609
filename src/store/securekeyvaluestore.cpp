/*
 * Reads and writes text values through the platform's secure storage and turns failures into log
 * lines. In both operations storage finds the plugin or throws, the exception is captured, and
 * logFailure reports it after the handler. A failed read then looks like a missing entry to the
 * caller, and a failed write returns normally.
 */
#include "store/securekeyvaluestore.h"

#include "core/platform/platform.h"
#include "core/platform/platformerror.h"

#include <QDebug>
#include <QLoggingCategory>
#include <exception>

namespace {
Q_LOGGING_CATEGORY(lcStore, "qv.store")
}

namespace qv {
namespace {

SecureStoragePlugin &storage()
{
    if (SecureStoragePlugin *plugin = Platform::secureStorage())
        return *plugin;
    throw PlatformError(QStringLiteral("no secure storage available"));
}

QString describe(const std::exception_ptr &failure)
{
    // Rethrowing recovers the exception's type; PlatformError is tried first so that its own
    // message is used.
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// Keys and error texts only: values are never logged.
void logFailure(const QString &key, const char *what, const std::exception_ptr &failure)
{
    // what brings its own spaces and colon, giving "Secure store: qv.teacher.settings unreadable:
    // " and then the error.
    qCInfo(lcStore).noquote() << QStringLiteral("Secure store: ") + key + QLatin1String(what) +
                                     describe(failure);
}

} // namespace

SecureItemOptions SecureKeyValueStore::itemOptions()
{
    return SecureItemOptions{
        .service = serviceName(),
        .readableOnlyWhenUnlocked = true,
        .synchronizable = false,
        .dataProtectionKeychain = false,
        .secureEnclave = false,
    };
}

QCoro::Task<std::optional<QString>> SecureKeyValueStore::read(QString key)
{
    std::exception_ptr failure;
    try {
        // storage() is called inside the try, so a platform without secure storage also ends in an
        // empty result.
        co_return co_await storage().read(key, itemOptions());
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(key, " unreadable: ", failure);
    co_return std::nullopt;
}

QCoro::Task<void> SecureKeyValueStore::write(QString key, std::optional<QString> value)
{
    std::exception_ptr failure;
    try {
        // An empty string is still a value and is written; only an optional without a value
        // removes the entry.
        if (value)
            co_await storage().write(key, *value, itemOptions());
        else
            co_await storage().remove(key, itemOptions());
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(key, " not written: ", failure);
}

} // namespace qv
