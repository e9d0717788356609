#include "plugins/qtkeychainstorage.h"

#include "core/platform/platformerror.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace qv::host {
namespace {

// Every keychain call runs on this one thread. A Secret Service call is several round trips over the session
// bus and a key exchange for its session; here they never hold the window, and the reads at start-up go on
// while the window is being made. One thread for the whole process, because QtKeychain runs its jobs one at
// a time through a queue that belongs to the thread of its first job. It stops as the application object
// goes; a call still waiting then ends in a failure.
class KeychainThread {
public:
    static QObject *context()
    {
        static KeychainThread *running = [] {
            auto *thread = new KeychainThread;
            qAddPostRoutine([] {
                delete running;
                running = nullptr;
            });
            return thread;
        }();
        return running ? running->m_context : nullptr;
    }

private:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("Keychain"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    ~KeychainThread()
    {
        m_thread.quit();
        m_thread.wait();
        // The thread is over, so its objects (and the jobs that were still waiting, its children) can go
        // from here; each waiting call's promise goes with its job and ends the call.
        delete m_context;
    }

    QThread m_thread;
    QObject *m_context = nullptr;
};

// What a finished job said, copied on the keychain thread before the job goes.
struct Outcome {
    bool answered = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

QString describe(const Outcome &outcome)
{
    return QStringLiteral("%1 (%2)").arg(outcome.errorString).arg(int(outcome.error));
}

// Secret Service has no notion of accessibility classes, synchronisation or enclaves: items live in the
// login collection, which is readable only while the session is unlocked, and never leave the machine.
template<typename Job>
Job *prepared(Job *job, const QString &key)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

using JobMaker = std::function<QKeychain::Job *(QObject *parent)>;

// Makes the job on the keychain thread, as a child of the thread's context, starts it there and resumes the
// caller on its own thread once the job finished. Under g++ 12 a temporary built in a co_await's arguments is
// destroyed twice, so callers pass a named maker.
QCoro::Task<Outcome> run(JobMaker makeJob)
{
    QObject *context = KeychainThread::context();
    if (!context)
        throw PlatformError(QStringLiteral("The keychain is closed: the application is quitting."));
    auto outcome = std::make_shared<Outcome>();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        context,
        [context, makeJob = std::move(makeJob), outcome, promise] {
            QKeychain::Job *job = makeJob(context);
            QObject::connect(job, &QKeychain::Job::finished, job, [outcome, promise](QKeychain::Job *done) {
                outcome->error = done->error();
                outcome->errorString = done->errorString();
                if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                    outcome->text = read->textData();
                outcome->answered = true;
                promise->finish();
            });
            job->start();
        },
        Qt::QueuedConnection);
    co_await finished;
    if (!outcome->answered)
        throw PlatformError(QStringLiteral("The keychain closed before it answered: the application is quitting."));
    co_return std::move(*outcome);
}

} // namespace

QCoro::Task<std::optional<QString>> QtKeychainStorage::read(QString key, SecureItemOptions options)
{
    JobMaker makeJob = [key, service = options.service](QObject *parent) {
        return prepared(new QKeychain::ReadPasswordJob(service, parent), key);
    };
    const Outcome outcome = co_await run(std::move(makeJob));
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        throw PlatformError(describe(outcome));
    co_return outcome.text;
}

QCoro::Task<void> QtKeychainStorage::write(QString key, QString value, SecureItemOptions options)
{
    JobMaker makeJob = [key, value, service = options.service](QObject *parent) {
        auto *job = prepared(new QKeychain::WritePasswordJob(service, parent), key);
        job->setTextData(value);
        return job;
    };
    const Outcome outcome = co_await run(std::move(makeJob));
    if (outcome.error != QKeychain::NoError)
        throw PlatformError(describe(outcome));
}

QCoro::Task<void> QtKeychainStorage::remove(QString key, SecureItemOptions options)
{
    JobMaker makeJob = [key, service = options.service](QObject *parent) {
        return prepared(new QKeychain::DeletePasswordJob(service, parent), key);
    };
    const Outcome outcome = co_await run(std::move(makeJob));
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw PlatformError(describe(outcome));
}

} // namespace qv::host
