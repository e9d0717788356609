// The hub client against our own server end over each transport, and under repeated connection loss.
#include "httpserver.h"
#include "live/signalr/hubconnection.h"
#include "live/signalr/hubconnectionbuilder.h"
#include "signalrhub.h"
#include "signalrhuberror.h"
#include "support/signalrtaskwatch.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;
using qv::watchTask;
using qv::signalr::HubConnection;
using qv::signalr::HubConnectionBuilder;
using qv::signalr::TransportType;

// Lets the transport be a test data column, so each test runs once per transport.
Q_DECLARE_METATYPE(TransportType)

class TstSignalrHub : public QObject {
    Q_OBJECT

private:
    QNetworkAccessManager *m_network = nullptr;
    // Declared before the hub, which is given a plain pointer to it, so that the server is
    // destroyed after the hub.
    std::unique_ptr<qv::HttpServer> m_http;
    std::unique_ptr<qv::SignalrHub> m_hub;

    // Each test calls this first, because hubUrl() and builder() use the server created here.
    // Options are passed in before any client connects.
    void startHub(qv::SignalrHubOptions options = {})
    {
        m_http = std::make_unique<qv::HttpServer>();
        QVERIFY(m_http->listen());
        m_hub = std::make_unique<qv::SignalrHub>(m_http.get(), QStringLiteral("/hub"), options);
        // The returned text names the user and comes back as the second argument of the hub's
        // connected signal. An empty optional refuses the token, which the client sees as status
        // 401.
        m_hub->setTokenValidator([](const QString &token) -> std::optional<QString> {
            if (token == QLatin1String("good-token"))
                return QStringLiteral("teacher");
            return std::nullopt;
        });
        m_hub->addMethod(QStringLiteral("Add"), [](const qv::SignalrHubCall &call) {
            return QJsonValue(call.arguments.at(0).toInt() + call.arguments.at(1).toInt());
        });
        // The return type has to be written out: a lambda that only throws would otherwise be
        // taken to return void.
        m_hub->addMethod(QStringLiteral("Fail"), [](const qv::SignalrHubCall &) -> QJsonValue {
            throw qv::SignalrHubError(QStringLiteral("nope"));
        });
    }

    // The path must match the one the hub was created with in startHub().
    QUrl hubUrl() const
    {
        QUrl url = m_http->baseUrl();
        url.setPath(QStringLiteral("/hub"));
        return url;
    }

    // Allows a single transport, so the client cannot fall back to another one and a test really
    // covers the transport of its row.
    HubConnectionBuilder builder(TransportType transport, const QString &token = QStringLiteral("good-token"))
    {
        return HubConnectionBuilder(hubUrl(), m_network)
            .withTransports(transport)
            .withAccessTokenSupplier([token]() -> QCoro::Task<QString> { co_return token; });
    }

    // A failing QVERIFY leaves only this function, not the test that called it. Callers therefore
    // check QTest::currentTestFailed() before they go on.
    void startConnected(HubConnection *c)
    {
        auto started = watchTask(c->start());
        QTRY_VERIFY(started->done);
        QVERIFY2(started->succeeded(), qPrintable(started->error));
    }

    static void addTransportColumn()
    {
        QTest::addColumn<TransportType>("transport");
        QTest::newRow("WebSockets") << TransportType::WebSockets;
        QTest::newRow("ServerSentEvents") << TransportType::ServerSentEvents;
        QTest::newRow("LongPolling") << TransportType::LongPolling;
    }

private slots:
    void init() { m_network = new QNetworkAccessManager(this); }
    // The hub goes before the server it was attached to. The client connections are local to the
    // tests and are gone by now, so the network manager can be deleted last.
    void cleanup()
    {
        m_hub.reset();
        m_http.reset();
        delete m_network;
        m_network = nullptr;
    }

    void talksWithTheHub_data() { addTransportColumn(); }

    void talksWithTheHub()
    {
        QFETCH(TransportType, transport);
        startHub();
        // Set up before the client starts, so the signal cannot be missed.
        QSignalSpy connected(m_hub.get(), &qv::SignalrHub::connected);
        std::unique_ptr<HubConnection> c(builder(transport).build());
        QJsonArray lobby;
        // Registered in lower case while the server sends Lobby. Names match without regard to
        // case in this direction too, just as the call to add below reaches the method Add.
        c->on(QStringLiteral("lobby"), [&](const QJsonArray &args) { lobby = args; });
        c->onInvocation(QStringLiteral("GetAnswer"),
                        [](const QJsonArray &args) { return QJsonValue(args.at(0).toInt() * 21); });
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // The client may finish starting before the server has reported the connection, so this
        // waits.
        QTRY_COMPARE(connected.count(), 1);
        QCOMPARE(connected.first().at(0).toString(), c->connectionId());
        QCOMPARE(connected.first().at(1).toString(), QStringLiteral("teacher"));
        QCOMPARE(c->transportType(), transport);

        // The three calls are under way at the same time, so each answer has to find its own
        // invocation, and a failed one must not disturb the others.
        auto sum = watchTask(c->invoke(QStringLiteral("add"), {2, 3}));
        auto failed = watchTask(c->invoke(QStringLiteral("Fail")));
        auto unknown = watchTask(c->invoke(QStringLiteral("Nope")));
        QTRY_VERIFY(sum->done && failed->done && unknown->done);
        QCOMPARE(sum->value, QJsonValue(5));
        QCOMPARE(failed->kind, QStringLiteral("hub"));
        // The text of a SignalrHubError reaches the client, after a general introduction that
        // names the method.
        QCOMPARE(
            failed->error,
            QStringLiteral("An unexpected error occurred invoking 'Fail' on the server. HubException: nope"));
        QCOMPARE(unknown->kind, QStringLiteral("hub"));
        QCOMPARE(unknown->error, QStringLiteral("Failed to invoke 'Nope' due to an error on the server. "
                                                "HubException: Method does not exist."));

        QVERIFY(m_hub->sendToConnection(c->connectionId(), QStringLiteral("Lobby"),
                                        {QJsonObject{{QStringLiteral("joined"), 3}}}));
        // The extra parentheses keep the macro from splitting the braced value at its commas.
        QTRY_COMPARE(lobby, (QJsonArray{QJsonObject{{QStringLiteral("joined"), 3}}}));

        QSignalSpy messages(m_hub.get(), &qv::SignalrHub::messageReceived);
        // Here the server calls the client. The handler registered above multiplies by 21, so the
        // argument 2 must come back as 42.
        const QString id = m_hub->invokeOnConnection(c->connectionId(), QStringLiteral("GetAnswer"), {2});
        QVERIFY(!id.isEmpty());
        // Type 3 is a completion in the SignalR protocol. Keep-alives and other messages are in
        // the list as well, so the answer is found by its invocation id rather than by its
        // position.
        QTRY_VERIFY(std::any_of(messages.cbegin(), messages.cend(), [&](const QList<QVariant> &m) {
            const QJsonObject o = m.at(1).toJsonObject();
            return o.value(QLatin1String("type")).toInt() == 3 &&
                   o.value(QLatin1String("invocationId")) == id && o.value(QLatin1String("result")) == 42;
        }));

        QSignalSpy disconnected(m_hub.get(), &qv::SignalrHub::disconnected);
        auto stopped = watchTask(c->stop());
        QTRY_VERIFY(stopped->done);
        QTRY_COMPARE(disconnected.count(), 1);
    }

    void isRefusedWithABadToken_data() { addTransportColumn(); }

    // The refusal comes at negotiation, before a transport is opened, so the outcome is the same
    // for all three. The client ends up disconnected.
    void isRefusedWithABadToken()
    {
        QFETCH(TransportType, transport);
        startHub();
        std::unique_ptr<HubConnection> c(builder(transport, QStringLiteral("stolen")).build());
        auto started = watchTask(c->start());
        QTRY_VERIFY(started->done);
        QCOMPARE(started->kind, QStringLiteral("negotiate"));
        QCOMPARE(started->statusCode, 401);
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
    }

    void followsTheServersClose_data() { addTransportColumn(); }

    void followsTheServersClose()
    {
        QFETCH(TransportType, transport);
        startHub();
        // Reconnecting is switched on for the whole test, so what differs between the two closes
        // below is what the server allows.
        std::unique_ptr<HubConnection> c(builder(transport).withAutomaticReconnect({0ms, 50ms}).build());
        QSignalSpy reconnected(c.get(), &HubConnection::reconnected);
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        const QString first = c->connectionId();
        // The last argument permits a reconnect: the client comes back with a new connection id
        // instead of reporting closed.
        m_hub->closeConnection(first, QStringLiteral("restarting"), true);
        QTRY_COMPARE(reconnected.count(), 1);
        QVERIFY(reconnected.first().first().toString() != first);
        QCOMPARE(c->connectionId(), reconnected.first().first().toString());
        auto sum = watchTask(c->invoke(QStringLiteral("Add"), {1, 1}));
        QTRY_VERIFY(sum->done);
        QCOMPARE(sum->value, QJsonValue(2));

        // Without that permission the client closes for good, although it has waits configured,
        // and passes on the server's reason.
        m_hub->closeConnection(c->connectionId(), QStringLiteral("bye"), false);
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), QStringLiteral("Server returned an error on close: bye"));
        // Still the one reconnection from before, so the second close did not start another.
        QCOMPARE(reconnected.count(), 1);
    }

    void staysAliveWhenIdle_data() { addTransportColumn(); }

    void staysAliveWhenIdle()
    {
        QFETCH(TransportType, transport);
        // Keep-alives far more often than either time-out, so a busy machine's stalls cannot pass for silence.
        constexpr auto keepAlive = 50ms;
        constexpr auto timeout = 1000ms;
        qv::SignalrHubOptions options;
        // Set on the server here and on the client below, so silence from either side would end
        // the connection. At 50 ms, about 20 keep-alives fit into one time-out of 1000 ms.
        options.keepAliveInterval = keepAlive;
        options.clientTimeout = timeout;
        startHub(options);
        QSignalSpy disconnected(m_hub.get(), &qv::SignalrHub::disconnected);
        std::unique_ptr<HubConnection> c(
            builder(transport).withKeepAliveInterval(keepAlive).withServerTimeout(timeout).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // Idle for longer than both time-outs: both ends keep the connection up by themselves.
        QElapsedTimer idle;
        idle.start();
        // 1.5 times 1000 ms is 1500 ms of idling. The 30000 is only the upper limit for the wait.
        // The event loop runs meanwhile, which both ends need to send and receive.
        QVERIFY(QTest::qWaitFor([&] { return idle.elapsed() > 1.5 * timeout.count(); }, 30000));
        QCOMPARE(closed.count(), 0);
        QCOMPARE(disconnected.count(), 0);
        QCOMPARE(c->state(), HubConnection::State::Connected);
    }

    // The server drops the connection 20 times while invocations keep coming: the client is back each time
    // within its waits and every invocation ends.
    void survivesRepeatedDrops_data() { addTransportColumn(); }

    void survivesRepeatedDrops()
    {
        QFETCH(TransportType, transport);
        startHub();
        // The program's waits, a hundred times shorter.
        std::unique_ptr<HubConnection> c(
            builder(transport)
                .withAutomaticReconnect({0ms, 10ms, 20ms, 50ms, 100ms, 100ms, 200ms, 300ms})
                .withHandshakeTimeout(1s) // an unanswered handshake costs one attempt, not the test
                .build());
        QSignalSpy reconnecting(c.get(), &HubConnection::reconnecting);
        QSignalSpy reconnected(c.get(), &HubConnection::reconnected);
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;

        // The position matters: entry i holds the call Add(i, 1), so its answer must be i + 1.
        std::vector<std::shared_ptr<qv::SignalrTaskOutcome>> calls;
        // Calls sent since the last drop, not counting the time spent reconnecting, when none are
        // sent.
        int sinceConnect = 0;
        int drops = 0;
        QString dropped;
        QTimer caller;
        connect(&caller, &QTimer::timeout, this, [&] {
            // While the client is reconnecting the timer keeps firing but sends nothing.
            if (c->state() != HubConnection::State::Connected)
                return;
            // The size is read before the new entry is added, so the first call sends 0 and its
            // answer belongs at index 0.
            calls.push_back(watchTask(c->invoke(QStringLiteral("Add"), {int(calls.size()), 1})));
            // Drop once a few calls went out on this connection, some of them still unanswered. The client
            // says it is connected until it notices the drop, so the same connection is not dropped twice.
            if (++sinceConnect >= 5 && drops < 20 && c->connectionId() != dropped) {
                ++drops;
                sinceConnect = 0;
                // The id is remembered because the client may go on showing it for some more timer
                // ticks. A new id means that it has reconnected and may be dropped again.
                dropped = c->connectionId();
                m_hub->dropConnection(dropped);
            }
        });
        caller.start(2);
        // Waits for the twentieth reconnection as well as the twentieth drop, since the last drop
        // alone would leave the client offline. The counts in the message show where it got stuck.
        QTRY_VERIFY2_WITH_TIMEOUT(
            drops == 20 && reconnected.count() == 20,
            qPrintable(QStringLiteral("drops %1, reconnecting %2, reconnected %3, closed %4, state %5")
                           .arg(drops)
                           .arg(reconnecting.count())
                           .arg(reconnected.count())
                           .arg(closed.count())
                           .arg(int(c->state()))),
            30000);
        // Stopped before the final call, so that nothing more is added to the list while it is
        // checked.
        caller.stop();
        auto last = watchTask(c->invoke(QStringLiteral("Add"), {1, 1}));
        QTRY_VERIFY(last->done);
        QCOMPARE(last->value, QJsonValue(2));

        // Exactly one loss noticed per drop: no drop went unseen and none was counted twice.
        QCOMPARE(reconnecting.count(), 20);
        QCOMPARE(closed.count(), 0);
        // A call that was lost must fail rather than stay open. Some may still be finishing, hence
        // the wait.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(calls.cbegin(), calls.cend(), [](const auto &o) { return o->done; }), 10000);
        int completed = 0;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const auto &o = calls[i];
            if (o->succeeded()) {
                ++completed;
                // Answers must not be mixed up across reconnections: entry 7 called Add(7, 1) and
                // has to hold 8.
                QCOMPARE(o->value, QJsonValue(int(i) + 1));
                continue;
            }
            // Lost with its connection: the close error, or the refused send that noticed the loss first.
            QVERIFY2(o->kind == QLatin1String("closed") || o->kind == QLatin1String("signalr"),
                     qPrintable(o->kind + QStringLiteral(": ") + o->error));
        }
        // Lost calls are accepted above, so without this the test would also pass if not one call
        // had been answered.
        QVERIFY(completed > 0);
        qInfo("%d invocations, %d completed, %d lost with their connection", int(calls.size()), completed,
              int(calls.size()) - completed);
    }
};

QTEST_GUILESS_MAIN(TstSignalrHub)
#include "tst_signalrhub.moc"
