// The run controller with its real hub client against a live test hub on the real ASP.NET Core SignalR
// server (the C# peer), which binds the hub methods' parameters as the backend does and scripts a small run.
#include "api/graphqlclient.h"
#include "api/graphqllivetestapi.h"
#include "core/appconfig.h"
#include "live/runcontroller.h"
#include "core/serverclock.h"
#include "live/signalr/hubconnection.h"
#include "live/signalrhosthub.h"
#include "peerprocess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QtTest>
#include <memory>

using namespace qv;
using qv::signalr::TransportType;
using qv::test::PeerProcess;

namespace {

// The peer's clock runs this far ahead, so the controller's server clock can only match it by reading the
// hub's "serverNow".
constexpr qint64 ServerAheadMs = 600000;
const QString LiveHub = QStringLiteral("/hubs/study/livetest");

QCoro::Task<std::optional<QString>> giveToken(std::optional<QString> token)
{
    co_return token;
}

// The phase as the peer names it: "lobby", "question"...
QString phaseName(RunPhase phase)
{
    return QString::fromLatin1(QMetaEnum::fromType<RunPhase>().valueToKey(int(phase))).toLower();
}

} // namespace

class TstLiveHubPeer : public QObject {
    Q_OBJECT

    std::unique_ptr<PeerProcess> m_peer;
    QNetworkAccessManager m_network;
    std::unique_ptr<GraphqlClient> m_graphql;
    std::unique_ptr<GraphqlLiveTestApi> m_api;
    std::unique_ptr<RunController> m_controller;
    QPointer<SignalrHostHub> m_hub;

    QString newRun(const QString &owner = QStringLiteral("teacher"))
    {
        return m_peer->post(QStringLiteral("/test/runs?owner=") + owner).json().toObject().value("sessionId").toString();
    }

    QJsonObject peerRun(const QString &sessionId)
    {
        return m_peer->get(QStringLiteral("/test/runs/") + sessionId).json().toObject();
    }

    void makeController(const QString &sessionId, TransportType transport, const QString &user = "teacher")
    {
        PeerProcess::TokenRequest request;
        request.user = user;
        const QString token = m_peer->token(request);
        QVERIFY(!token.isEmpty());
        HostHubOptions options;
        options.transports = transport;
        const QUrl url = m_peer->hubUrl(LiveHub);
        m_controller = std::make_unique<RunController>(
            RunArgs{sessionId, QString(), 0, 0},
            [this, url, token, options]() -> std::unique_ptr<LiveTestHostHub> {
                auto hub = std::make_unique<SignalrHostHub>(
                    url, [token] { return giveToken(token); }, &m_network, options);
                m_hub = hub.get();
                return hub;
            },
            m_api.get());
    }

    // Waits until the controller is idle in `phase` and checks that the peer's run is in the same one.
    void settlesIn(RunPhase phase, int questionIndex = -1)
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->state().phase == phase && !m_controller->state().busy, 15000);
        QCOMPARE(m_controller->state().errorText(), QString());
        const QJsonObject run = peerRun(m_controller->state().sessionId);
        QCOMPARE(run.value("phase").toString(), phaseName(phase));
        if (questionIndex >= 0) {
            QCOMPARE(run.value("questionIndex").toInt(), questionIndex);
            QVERIFY(m_controller->state().question);
            QCOMPARE(m_controller->state().question->index, questionIndex);
        }
    }

    static void addTransportRows()
    {
        QTest::addColumn<TransportType>("transport");
        for (TransportType t :
             {TransportType::WebSockets, TransportType::ServerSentEvents, TransportType::LongPolling})
            QTest::newRow(qPrintable(qv::signalr::transportName(t))) << t;
    }

private slots:
    void initTestCase()
    {
        m_peer = std::make_unique<PeerProcess>(PeerProcess::Kind::AspNetCore, PeerProcess::Timings{},
                                               QStringList{"--clock-skew-ms", QString::number(ServerAheadMs)});
        QVERIFY2(m_peer->start(), qPrintable(m_peer->error()));
        // The controller asks the API only to invite again, which these runs never do.
        const AppConfig config(m_peer->baseUrl().toString(), m_peer->baseUrl().toString(), "key");
        m_graphql = std::make_unique<GraphqlClient>(&m_network, config.graphqlUri(),
                                                    [] { return giveToken(QStringLiteral("tok")); });
        m_api = std::make_unique<GraphqlLiveTestApi>(m_graphql.get(), &m_network, config,
                                                     [] { return giveToken(QStringLiteral("tok")); });
    }

    void init() { ServerClock::reset(); }

    void cleanup()
    {
        m_controller.reset();
        QTest::qWait(50); // let the hub client say goodbye before the next test
        ServerClock::reset();
    }

    void cleanupTestCase()
    {
        m_api.reset();
        m_graphql.reset();
        m_peer.reset();
    }

    // Host, the three questions (one choice, several choices, a number) shown, locked and revealed, then the
    // results; after each step the controller's phase is the server's.
    void hostsAWholeRun_data() { addTransportRows(); }
    void hostsAWholeRun()
    {
        QFETCH(TransportType, transport);
        const QString sessionId = newRun();
        QVERIFY(!sessionId.isEmpty());
        makeController(sessionId, transport);
        settlesIn(RunPhase::Lobby);
        QVERIFY(m_hub && m_hub->connection());
        QCOMPARE(m_hub->connection()->transportType(), std::optional<TransportType>(transport));
        QCOMPARE(m_controller->state().total, 3);
        QVERIFY2(std::abs(ServerClock::offsetMs() - ServerAheadMs) < 5000,
                 qPrintable(QString::number(ServerClock::offsetMs())));
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->state().lobby.joined, 3, 10000);
        QCOMPARE(m_controller->state().lobby.joinedNames.size(), 3);

        for (int index = 0; index < 3; ++index) {
            m_controller->next();
            settlesIn(RunPhase::Question, index);
            QVERIFY(m_controller->state().question->deadlineTs > 0);
            QTRY_COMPARE_WITH_TIMEOUT(m_controller->state().answered.count, 3, 10000);
            m_controller->lock();
            settlesIn(RunPhase::Locked, index);
            m_controller->reveal();
            settlesIn(RunPhase::Revealed, index);
            const std::optional<RevealInfo> &reveal = m_controller->state().reveal;
            QVERIFY(reveal);
            QCOMPARE(reveal->questionId, m_controller->state().question->id);
            QCOMPARE(reveal->answers.size(), 3);
            QCOMPARE(reveal->correctCount + reveal->wrongCount + reveal->noAnswerCount, 3);
            QCOMPARE(reveal->correctNumeric.has_value(), index == 2);
        }
        m_controller->finish();
        settlesIn(RunPhase::Finished);
        const std::optional<FinishedInfo> &finished = m_controller->state().finished;
        QVERIFY(finished);
        QCOMPARE(finished->leaderboard.size(), 3);
        QCOMPARE(finished->leaderboard.first().rank, 1);
        QVERIFY(std::abs(ServerClock::offsetMs() - ServerAheadMs) < 5000);
    }

    void cancelsARun_data() { addTransportRows(); }
    void cancelsARun()
    {
        QFETCH(TransportType, transport);
        makeController(newRun(), transport);
        settlesIn(RunPhase::Lobby);
        m_controller->next();
        settlesIn(RunPhase::Question, 0);
        m_controller->cancel();
        settlesIn(RunPhase::Cancelled);
    }

    // What the hub refuses reaches the teacher as the hub's own words, and the run stays where it was.
    void showsTheHubsRefusal_data() { addTransportRows(); }
    void showsTheHubsRefusal()
    {
        QFETCH(TransportType, transport);
        makeController(newRun(), transport);
        settlesIn(RunPhase::Lobby);
        m_controller->lock();
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->state().errorText(), QStringLiteral("No open question to lock."),
                                  10000);
        QCOMPARE(m_controller->state().phase, RunPhase::Lobby);
        QCOMPARE(peerRun(m_controller->state().sessionId).value("phase").toString(), QStringLiteral("lobby"));

        // Only the teacher who started a run may host it.
        makeController(newRun(QStringLiteral("someone-else")), transport);
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->state().errorText(),
                                  QStringLiteral("Only the teacher who started this run may host it."), 10000);
        QCOMPARE(m_controller->state().phase, RunPhase::Connecting);
    }
};

QTEST_GUILESS_MAIN(TstLiveHubPeer)
#include "tst_livehubpeer.moc"
