#include "plugins/qtkeychainstorage.h"

#include "core/platform/platformerror.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace qv::host {
namespace {

// Secret Service has no notion of accessibility classes, synchronisation or enclaves: items live in the
// login collection, which is readable only while the session is unlocked, and never leave the machine.
template<typename Job>
void prepare(Job &job, const QString &key)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
}

QString describe(const QKeychain::Job &job)
{
    return QStringLiteral("%1 (%2)").arg(job.errorString()).arg(int(job.error()));
}

} // namespace

QCoro::Task<std::optional<QString>> QtKeychainStorage::read(QString key, SecureItemOptions options)
{
    QKeychain::ReadPasswordJob job(options.service);
    prepare(job, key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw PlatformError(describe(job));
    co_return job.textData();
}

QCoro::Task<void> QtKeychainStorage::write(QString key, QString value, SecureItemOptions options)
{
    QKeychain::WritePasswordJob job(options.service);
    prepare(job, key);
    job.setTextData(value);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError)
        throw PlatformError(describe(job));
}

QCoro::Task<void> QtKeychainStorage::remove(QString key, SecureItemOptions options)
{
    QKeychain::DeletePasswordJob job(options.service);
    prepare(job, key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw PlatformError(describe(job));
}

} // namespace qv::host
