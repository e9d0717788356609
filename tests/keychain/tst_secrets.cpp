// The teacher's secrets stay in the keychain: after signing in, hosting a run, a token refresh and signing
// out, neither the password nor any access or refresh token is in a log line, on standard output or error,
// or in any file under the test's home and temporary folders.
#include "core/appconfig.h"
#include "core/platform/platform.h"
#include "auth/sessioncontroller.h"
#include "auth/supabaseauthapi.h"
#include "demobackend.h"
#include "live/runcontroller.h"
#include "live/signalrhosthub.h"
#include "plugins/qtkeychainstorage.h"
#include "runengine.h"
#include "store/securekeyvaluestore.h"

#include <QDirIterator>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace qv;

namespace {

QStringList g_logLines;
QtMessageHandler g_previousHandler = nullptr;

// Keeps the formatted line, so a secret in any part the message pattern adds is found too, then
// passes the unformatted message on to the handler that was installed before.
void keepLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_logLines.append(qFormatLogMessage(type, context, message));
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Points a standard stream at a file until restored, so that whatever anything writes there is kept.
class StreamCapture {
public:
    // Flushes first, so that text buffered earlier still goes to the real stream and not into the
    // file. The duplicate descriptor keeps the real target open, since freopen() closes the
    // original one. Call restore() exactly once: there is no destructor to do it, and it closes
    // the saved descriptor.
    StreamCapture(FILE *stream, const QString &path) : m_stream(stream), m_path(path)
    {
        std::fflush(m_stream);
        m_saved = ::dup(::fileno(m_stream));
        if (!std::freopen(QFile::encodeName(path).constData(), "w", m_stream))
            qFatal("cannot capture a standard stream");
    }

    // Gives back what was written, and writes it on to the real stream as well.
    QByteArray restore()
    {
        // Must come before dup2(): text still in the buffer would otherwise go to the real stream
        // and be missing from the capture.
        std::fflush(m_stream);
        ::dup2(m_saved, ::fileno(m_stream));
        ::close(m_saved);
        QFile file(m_path);
        const QByteArray captured = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        std::fwrite(captured.constData(), 1, size_t(captured.size()), m_stream);
        return captured;
    }

private:
    FILE *m_stream;
    QString m_path;
    int m_saved = -1;
};

// Waits for the task in a local event loop and throws its exception in the caller. The wrapper
// catches the exception inside the coroutine and keeps it until waitFor() has returned. Capturing
// by reference works because this frame stays blocked for as long as the coroutine runs.
template <typename T> T await(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    auto wrapped = [&]() -> QCoro::Task<T> {
        try {
            co_return co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        // Reached only after a failure, to give waitFor() a value; the rethrow below discards it.
        // T therefore needs a default constructor.
        co_return T();
    };
    T value = QCoro::waitFor(wrapped());
    if (failure)
        std::rethrow_exception(failure);
    return value;
}

// The template stores a value of type T, which cannot be void, so the task is wrapped in one that
// yields a bool. The lambda is a temporary, but it lives until the end of the full expression,
// after await() has returned.
void await(QCoro::Task<void> task)
{
    await([&]() -> QCoro::Task<bool> {
        co_await std::move(task);
        co_return true;
    }());
}

// Every regular file under the folder whose bytes hold the secret (as text or percent-encoded).
QStringList filesHolding(const QString &folder, const QList<QByteArray> &secrets)
{
    // A path is listed once for each secret found in it, so it can appear several times. As an
    // example of the encoded form, "a=b" is also looked for as "a%3Db".
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isFile())
            continue; // sockets and pipes of the session bus
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (const QByteArray &secret : secrets)
            if (bytes.contains(secret) ||
                bytes.contains(QUrl::toPercentEncoding(QString::fromLatin1(secret))))
                found.append(path);
    }
    return found;
}

} // namespace

// Captures the log and both standard streams around a whole hosting session, gathers each secret
// as it comes into being, and searches only after everything in the session has been destroyed, so
// output from the teardown counts too.
class TstSecrets : public QObject {
    Q_OBJECT

private slots:
    void noSecretOutsideTheKeychain()
    {
        if (qEnvironmentVariable("QV_KEYCHAIN_MODE") != QLatin1String("secret-service"))
            QSKIP("needs the private Secret Service of run-isolated.sh");

        const QString password = qv::demo::DemoBackend::demoPassword;
        // Every debug line of the program's own categories is written, as a developer would run it.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
        g_previousHandler = qInstallMessageHandler(keepLogLine);
        qInfo("secrets check: capturing the log"); // proves the capture below sees the log
        StreamCapture out(stdout, QDir::temp().filePath(QStringLiteral("qv-secrets-stdout.txt")));
        StreamCapture err(stderr, QDir::temp().filePath(QStringLiteral("qv-secrets-stderr.txt")));

        // Grows to five entries: the password, the first access and refresh token, and the renewed
        // pair.
        QList<QByteArray> secrets{password.toUtf8()};
        // Errors are carried out of the block as text. A failing QVERIFY returns from the function
        // at once, which here would leave the streams redirected and the message handler
        // installed.
        QString failure;
        {
            demo::DemoOptions options;
            options.port = 0;
            options.pace = 0;
            options.tokenTtlSeconds = 30; // inside the renewal minute: the first token asked for is renewed
            demo::DemoBackend backend(options);
            Platform::reset();
            Platform::registerSecureStorage(std::make_unique<host::QtKeychainStorage>());
            const QString base = backend.start() ? backend.baseUrl().toString() : QString();
            const AppConfig config(base, base, options.apikey);
            // Declared before the session, which is given pointers to the API and the store;
            // destruction runs in reverse, so the session goes first.
            QNetworkAccessManager network;
            SupabaseAuthApi auth(&network, config);
            SecureKeyValueStore store;
            SessionController session(&auth, &store, std::nullopt);

            try {
                await(session.signIn(QStringLiteral("teacher@demo.test"), password));
                // A copy, because it is compared with the session's state after the renewal.
                const AuthSession first = *session.session();
                secrets << first.accessToken().toUtf8() << first.refreshToken().toUtf8();

                QString error;
                demo::RunEngine::StartRequest start;
                start.wholeCourse = true;
                // The run is started directly in the backend's engine; the controller below then
                // takes it up by its id.
                const demo::LiveRun *run = backend.engine().start(
                    *backend.world().accountByEmail(QStringLiteral("teacher@demo.test")),
                    *backend.world().test(QStringLiteral("lt-motion")), start, &error);
                if (!run)
                    throw std::runtime_error(error.toStdString());
                {
                    // In a block of its own, so that the controller is gone before signing out.
                    // Its hub asks the session for a token through validToken(), which is where
                    // the short-lived first token gets renewed.
                    RunController controller(
                        RunArgs{run->id, QString(), 0, 0},
                        [&] {
                            return std::make_unique<SignalrHostHub>(
                                config.liveTestHubUri(), [&] { return session.validToken(); }, &network);
                        },
                        nullptr);
                    // qWaitFor() keeps the event loop running and returns false after 10 seconds;
                    // throwing then leads to the common cleanup below.
                    if (!QTest::qWaitFor([&] { return controller.state().phase == RunPhase::Lobby; }, 10000))
                        throw std::runtime_error("not hosting: " +
                                                 controller.state().errorText().toStdString());
                    controller.next();
                    if (!QTest::qWaitFor([&] { return controller.state().phase == RunPhase::Question; },
                                         10000))
                        throw std::runtime_error("no question: " +
                                                 controller.state().errorText().toStdString());
                }
                const AuthSession renewed = *session.session();
                // Without a renewal the second pair would add nothing new to search for, and the
                // test would pass without covering a refresh.
                if (renewed.refreshToken() == first.refreshToken())
                    throw std::runtime_error("the token was not refreshed");
                secrets << renewed.accessToken().toUtf8() << renewed.refreshToken().toUtf8();
                await(session.signOut());
                QTest::qWait(300); // the server's logout, not waited for by signOut
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            Platform::reset();
        }

        // The handler and both streams are put back before the first check, so that a failure
        // message reaches the real output.
        qInstallMessageHandler(g_previousHandler);
        const QByteArray printed = out.restore() + err.restore();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // An empty log would pass the search below trivially; the marker line shows that the
        // handler was at work.
        QVERIFY(g_logLines.size() >= 1 && g_logLines.first().contains(QLatin1String("capturing the log")));

        for (const QByteArray &secret : secrets) {
            // contains() is true for an empty needle, so an empty secret would be reported as
            // found everywhere.
            QVERIFY(!secret.isEmpty());
            for (const QString &line : std::as_const(g_logLines))
                QVERIFY2(!line.toUtf8().contains(secret), qPrintable(QStringLiteral("in the log: ") + line));
            QVERIFY2(!printed.contains(secret), "on standard output or error");
        }
        // The two capture files are still in the temporary folder and are searched along with the
        // rest.
        for (const QString &folder : {QDir::homePath(), QDir::tempPath()}) {
            const QStringList holding = filesHolding(folder, secrets);
            QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u' ')));
        }
    }
};

QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
