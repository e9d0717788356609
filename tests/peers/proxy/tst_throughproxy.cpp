// The program's main case (sign in, the lists, a whole run, the report) through real HTTP proxies from
// Debian's packages, set the way a school sets one: http_proxy and https_proxy in the environment, with
// no_proxy for what must not go through it. One proxy tunnels WebSockets, one refuses the upgrade (the hub
// falls back to server-sent events) and one buffers whole answers (the hub ends on long polling).
#include "appdriver.h"
#include "demosession.h"
#include "fakeplatform.h"
#include "proxyserver.h"
#include "support/downloadsfolder.h"

#include "api/livetestapi.h"
#include "api/livetestsession.h"
#include "core/appconfig.h"
#include "core/platform/platform.h"
#include "demobackend.h"
#include "l10n/l10n.h"
#include "live/runargs.h"
#include "liverun.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "runengine.h"
#include "signalrhub.h"

#include <QCoroTask>
#include <QFile>
#include <QHostInfo>
#include <QTest>

using namespace qv;
using qv::test::DownloadsFolder;
using qv::test::ProxyServer;

Q_DECLARE_METATYPE(ProxyServer::Kind)
Q_DECLARE_METATYPE(qv::SignalrTransport)

namespace {

const QString shortTest = QStringLiteral("lt-cells");

QCoro::Task<LiveTestSession> startRun(LiveTestApi *api, QString testId)
{
    LiveTestSession session = co_await api->start(testId, std::nullopt, true);
    co_return session;
}

bool waitShows(AppDriver &app, const QString &name, int ms = 15000)
{
    return QTest::qWaitFor([&] { return app.shows(name); }, ms);
}

// Sets an environment variable for the life of this object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TstThroughProxy : public QObject {
    Q_OBJECT

    DownloadsFolder m_downloads;

private slots:
    void initTestCase() { QVERIFY(m_downloads.install(QStringLiteral("Downloads"))); }

    void cleanup()
    {
        Platform::reset();
        m_downloads.clear();
    }

    void theMainCaseThroughAProxy_data()
    {
        QTest::addColumn<ProxyServer::Kind>("kind");
        QTest::addColumn<bool>("backendInNoProxy");
        QTest::addColumn<SignalrTransport>("transport");

        QTest::newRow("tinyproxy tunnels the WebSocket")
            << ProxyServer::Kind::Tunnelling << false << SignalrTransport::WebSockets;
        QTest::newRow("squid refuses the upgrade: server-sent events")
            << ProxyServer::Kind::RefusingTunnels << false << SignalrTransport::ServerSentEvents;
        QTest::newRow("nginx buffers answers: long polling")
            << ProxyServer::Kind::Buffering << false << SignalrTransport::LongPolling;
        // no_proxy names the backend: nothing goes through the proxy, which would refuse the WebSocket.
        QTest::newRow("no_proxy names the backend")
            << ProxyServer::Kind::RefusingTunnels << true << SignalrTransport::WebSockets;
    }

    void theMainCaseThroughAProxy()
    {
        QFETCH(ProxyServer::Kind, kind);
        QFETCH(bool, backendInNoProxy);
        QFETCH(SignalrTransport, transport);

        // Qt never sends a request for a loopback address or "localhost" to a proxy, so the program names
        // the backend by this machine's name, which the proxies look up in /etc/hosts.
        const QString name = QHostInfo::localHostName();
        const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
        const auto loopback = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress &a) {
            return a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol;
        });
        QVERIFY2(
            loopback != addresses.end(),
            qPrintable(
                QStringLiteral("this machine's name %1 is not a loopback address in /etc/hosts").arg(name)));

        demo::DemoOptions options = fastDemoOptions(0, 0.05);
        options.host = loopback->toString();
        options.classSize = 5;
        demo::DemoBackend backend(options);
        QString error;
        QVERIFY2(backend.start(&error), qPrintable(error));

        ProxyServer proxy(kind, QStringLiteral("%1:%2").arg(options.host).arg(backend.port()));
        QVERIFY2(proxy.start(&error), qPrintable(error));
        const ScopedEnv http("http_proxy", proxy.url().toLatin1());
        const ScopedEnv https("https_proxy", proxy.url().toLatin1());
        const ScopedEnv none("no_proxy", backendInNoProxy ? "localhost,127.0.0.1," + name.toLatin1()
                                                          : QByteArray("localhost,127.0.0.1"));
        QList<SignalrTransport> transports;
        connect(&backend.hub(), &SignalrHub::connected, this, [&](const QString &id) {
            if (const auto t = backend.hub().transportOf(id))
                transports.append(*t);
        });
        FakePlatform::install();

        {
            // Sign-in and the two lists.
            App::Overrides overrides = demoOverrides(backend);
            const QString base = QStringLiteral("http://%1:%2").arg(name).arg(backend.port());
            overrides.config = AppConfig(base, base, options.apikey);
            auto app = std::make_unique<AppDriver>(std::move(overrides));
            app->signIn(demoTeacher, demo::DemoBackend::demoPassword);
            QVERIFY(waitShows(*app, "home.screen"));
            QVERIFY(QTest::qWaitFor([&] { return !app->findAll("liveTest.").isEmpty(); }, 15000));
            app->click("home.tab.past");
            QVERIFY(waitShows(*app, "pastResults.list"));

            // A whole run on the hub.
            const LiveTestSession session =
                QCoro::waitFor(startRun(app->container()->liveTestApi(), shortTest));
            QVERIFY(!session.id.isEmpty());
            const RunArgs args{session.id, session.title, session.questionCount, session.invited};
            app->container()->router()->replace(Routes::run(session.id), QVariant::fromValue(args));
            // Behind the buffering proxy the event stream's first bytes never come: the server closes it at
            // its handshake time-out (15 s), and the client goes on to long polling.
            QVERIFY(waitShows(*app, "lobby.view", 60000));
            const demo::LiveRun *run = backend.engine().run(session.id);
            QVERIFY(QTest::qWaitFor([&] { return run->joined.size() >= 3; }, 15000));
            QVERIFY(waitShows(*app, "lobby.start"));
            app->click("lobby.start");
            for (int asked = 1;; ++asked) {
                QVERIFY2(waitShows(*app, "question.reveal"),
                         qPrintable(QStringLiteral("question %1").arg(asked)));
                app->click("question.reveal");
                QVERIFY(waitShows(*app, "question.next"));
                const bool last =
                    app->find("question.next")->property("text").toString() == l10n().revealResults();
                app->click("question.next");
                if (last)
                    break;
                QVERIFY(QTest::qWaitFor([&] { return !app->shows("question.next"); }, 15000));
            }
            QVERIFY(waitShows(*app, "show"));
            QVERIFY(QTest::qWaitFor([&] { return run->status == demo::LiveRun::Status::Finished; }, 15000));
            QCOMPARE(transports, QList<SignalrTransport>{transport});

            // The run's report.
            app->container()->router()->replace(QStringLiteral("/results/") + session.id);
            QVERIFY(waitShows(*app, "result.download"));
            app->click("result.download");
            QVERIFY(QTest::qWaitFor([&] { return m_downloads.files().size() == 1; }, 15000));
            QFile saved(m_downloads.path() + u'/' + m_downloads.files().constFirst());
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), run->reportCsv());
        }

        // What the proxy carried: every kind of request, or (no_proxy) none.
        QTest::qWait(300);
        const QString log = proxy.log();
        for (const auto &path :
             {QStringLiteral("/auth/v1/token"), QStringLiteral("/graphql"),
              QStringLiteral("/hubs/study/livetest/negotiate"), QStringLiteral("/report.csv")})
            QVERIFY2(log.contains(path) != backendInNoProxy,
                     qPrintable(path + QStringLiteral(" in the proxy's log:\n") + log));
    }
};

QTEST_MAIN(TstThroughProxy)
#include "tst_throughproxy.moc"
