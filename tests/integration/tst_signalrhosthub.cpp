// The host hub client against the SignalR server end on loopback with a scripted live test hub.
#include "core/localclock.h"
#include "core/serverclock.h"
#include "live/signalr/hubconnection.h"
#include "live/signalrhosthub.h"
#include "support/manualclock.h"
#include "support/scriptedlivetesthub.h"
#include "support/taskoutcome.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// The moment at which the manual clock stands, in milliseconds since the epoch. The serverNow
// values in the payloads are read against it: 1700000090000 is 90000 ms ahead.
constexpr qint64 Now = 1'700'000'000'000;

// The text is wrapped in brackets and the first element taken, because QJsonDocument holds only an
// object or an array at the top level. That way any JSON value can be written here.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

// Every hub event in the order delivered.
struct EventLog {
    QList<HostEvent> events;
    // Records from its construction on. Tests that check that connecting is silent create it
    // before the first operation, the others after it, so that only later events are counted.
    explicit EventLog(HostEventStream *stream)
    {
        QObject::connect(stream, &HostEventStream::received, stream,
                         [this](const HostEvent &event) { events.append(event); });
    }
};

// Every log line while it lives.
struct LogLines {
    // A message handler is a plain function pointer, so the lambda that serves as one cannot
    // capture an object and needs a static list to write to.
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    QtMessageHandler previous;
    LogLines()
    {
        // The list outlives each object, so lines of an earlier one are removed first.
        lines().clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &line) { lines().append(line); });
    }
    // Puts back the handler found at construction; objects of this type therefore have to end in
    // the reverse order of their creation.
    ~LogLines() { qInstallMessageHandler(previous); }
};

} // namespace

using HubCommand = std::function<QCoro::Task<void>(qv::SignalrHostHub &)>;
// The test data table stores its cells by metatype, and the commands below are one of its columns.
Q_DECLARE_METATYPE(HubCommand)

class TestSignalrHostHub : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The clock is set before the server and the hub client exist, so neither sees the real
        // time.
        m_clock = std::make_unique<ManualClock>(Now);
        // The offset is shared by the whole process; one left by an earlier test would show up in
        // the offset checks.
        ServerClock::reset();
        m_server = std::make_unique<ScriptedLiveTestHub>();
        QVERIFY(m_server->listen());
        m_tokens = 0;
        // Making the client opens no connection. The first operation does that, so a test can
        // still script the server or replace the client.
        m_hub = makeHub({});
    }

    void cleanup()
    {
        // The client goes while its server still exists, and the manual clock goes last, when
        // nothing is left to read it.
        m_hub.reset();
        m_server.reset();
        ServerClock::reset();
        m_clock.reset();
    }

    void hostReturnsTheSnapshot_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("joined");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("running") << json(R"({"status": "running", "serverNow": 1700000090000, "total": 10,
                        "lobby": {"invited": 30, "joined": 12},
                        "question": {"id": "q3", "index": 2}, "locked": true})")
                                 << 10 << 12 << true << qint64(90000);
        // A server time of 0 counts as none given: the offset stays 0 and does not become minus
        // the current time.
        QTest::newRow("server time 0")
            << json(R"({"status": "lobby", "serverNow": 0, "total": 4})") << 4 << 0 << false << qint64(0);
        // An answer that is no object, or null, gives an empty snapshot with zero counts, not an
        // error.
        QTest::newRow("not an object") << json("[1, 2]") << 0 << 0 << false << qint64(0);
        QTest::newRow("null") << QJsonValue() << 0 << 0 << false << qint64(0);
    }

    void hostReturnsTheSnapshot()
    {
        QFETCH(QJsonValue, answer);
        m_server->snapshot = answer;
        // Created before the connection is opened, so an announcement of it would be caught.
        EventLog log(m_hub->events());

        const auto outcome = run(m_hub->host(QStringLiteral("s-1")));
        QVERIFY(outcome->done);
        QVERIFY(!outcome->error);
        QTEST(outcome->value->total, "total");
        // An answer without a lobby leaves the optional empty; the default LobbyInfo then stands
        // for nobody joined.
        QTEST(outcome->value->lobby.value_or(LobbyInfo()).joined, "joined");
        QTEST(outcome->value->locked, "locked");
        QTEST(ServerClock::offsetMs(), "offset");
        QCOMPARE(m_server->callsTo("Host").size(), 1);
        QCOMPARE(m_server->callsTo("Host").first().arguments, QJsonArray{"s-1"});

        // A connection made afresh does not announce itself.
        QCoreApplication::processEvents();
        QVERIFY(log.events.isEmpty());
    }

    void tokenGoesOnlyInTheHeader()
    {
        // Installed before connecting, so the lines logged while the connection is opened are
        // searched as well.
        LogLines logs;
        QVERIFY(run(m_hub->host(QStringLiteral("s-1")))->value);
        // Shows first that the token did arrive. Without this, the searches below would also pass
        // if no token had been sent.
        QCOMPARE(m_server->tokensSeen.last(), "tok-1");
        for (const QString &target : std::as_const(m_server->targetsSeen))
            QVERIFY2(!target.contains("tok-"), qPrintable(target));
        for (const QString &line : std::as_const(LogLines::lines()))
            QVERIFY2(!line.contains("tok-"), qPrintable(line));
    }

    void messagesBecomeEvents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonArray>("arguments");
        QTest::addColumn<QList<HostEvent>>("expected");
        QTest::addColumn<qint64>("offset");

        QTest::newRow("Lobby") << "Lobby"
                               << QJsonArray{json(R"({"invited": 3, "joined": 1, "joinedNames": ["Ada"]})")}
                               << QList<HostEvent>{LobbyEvent{LobbyInfo{3, 1, {"Ada"}, {}}}} << qint64(0);
        // The name is matched whatever its case. The server time moves the offset, 1700000005000 -
        // 1700000000000 = 5000, and is no part of the expected question.
        QTest::newRow("QUESTION with server time")
            << "QUESTION" << QJsonArray{json(R"({"id": "q1", "index": 1, "serverNow": 1700000005000})")}
            << QList<HostEvent>{QuestionEvent{LiveQuestion::fromJson({{"id", "q1"}, {"index", 1}})}}
            << qint64(5000);
        // An argument that is no object is read like an empty one, so the event still comes.
        QTest::newRow("question not an object")
            << "question" << QJsonArray{"soon"} << QList<HostEvent>{QuestionEvent{LiveQuestion::fromJson({})}}
            << qint64(0);
        QTest::newRow("locked without arguments")
            << "locked" << QJsonArray{} << QList<HostEvent>{LockedEvent{""}} << qint64(0);
        // Only the first argument is read; q9 in the second has no effect.
        QTest::newRow("locked, first argument only")
            << "Locked" << QJsonArray{json(R"({"questionId": "q2"})"), json(R"({"questionId": "q9"})")}
            << QList<HostEvent>{LockedEvent{"q2"}} << qint64(0);
        QTest::newRow("answered") << "answered" << QJsonArray{json(R"({"count": 4, "of": 9})")}
                                  << QList<HostEvent>{AnsweredEvent{AnsweredCount{4, 9}}} << qint64(0);
        QTest::newRow("cancelled") << "cancelled" << QJsonArray{} << QList<HostEvent>{CancelledEvent{}}
                                   << qint64(0);
        // A message of unknown name gives no event, and its serverNow leaves the offset at 0.
        QTest::newRow("unknown name") << "kicked" << QJsonArray{json(R"({"serverNow": 1700000005000})")}
                                      << QList<HostEvent>{} << qint64(0);
    }

    void messagesBecomeEvents()
    {
        QFETCH(QString, name);
        QFETCH(QJsonArray, arguments);
        QFETCH(QList<HostEvent>, expected);
        // Connects first, so that the server has a client to send to.
        QVERIFY(run(m_hub->host(QStringLiteral("s-1")))->value);
        EventLog log(m_hub->events());

        m_server->send(name, arguments);
        // Messages are handled in order, so once this one has been delivered the one under test
        // has been dealt with. Without it the row that expects no event would pass before anything
        // had arrived.
        m_server->send("lobby", {json(R"({"invited": 99})")}); // marks the end
        expected.append(LobbyEvent{LobbyInfo{99, 0, {}, {}}});
        // Waits for the number of events first; the comparison after it then shows which one
        // differs.
        QTRY_COMPARE(log.events.size(), expected.size());
        QCOMPARE(log.events, expected);
        QTEST(ServerClock::offsetMs(), "offset");
    }

    void unreadablePayloadIsLoggedAndDropped()
    {
        QVERIFY(run(m_hub->host(QStringLiteral("s-1")))->value);
        EventLog log(m_hub->events());
        // Announced before the message is sent. The test also fails if this line is never logged.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Live test hub: revealed unreadable: number out of range"));

        // 1e300 is valid JSON, but too large for an integer count.
        m_server->send("revealed", {json(R"({"questionId": "q1", "correctCount": 1e300})")});
        m_server->send("locked", {json(R"({"questionId": "q1"})")});
        QTRY_COMPARE(log.events.size(), 1);
        // The next message still arrives, so one bad payload neither ends the stream nor closes
        // the connection.
        QCOMPARE(log.events.first(), HostEvent(LockedEvent{"q1"}));
    }

    void eventsReachListenersAfterTheCurrentStep()
    {
        HostEventStream stream;
        // An event added without a listener is gone; it is not kept for one that connects later.
        stream.add(LockedEvent{"lost"}); // nobody listens yet
        EventLog log(&stream);
        stream.add(LockedEvent{"a"});
        stream.add(ConnectionEvent{false});
        // Adding only queues the event. A listener therefore never runs inside the code that adds
        // it, and gets the events in their order once the event loop turns.
        QVERIFY(log.events.isEmpty());
        QTRY_COMPARE(log.events, (QList<HostEvent>{LockedEvent{"a"}, ConnectionEvent{false}}));
    }

    void commandsInvokeTheirMethod_data()
    {
        using Command = HubCommand;
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonArray>("arguments");
        // The row holds a function and not a started task, because the data is built before init
        // has made the hub that the command runs on.
        QTest::newRow("showQuestion") << Command([](SignalrHostHub &h) { return h.showQuestion("s-1", 4); })
                                      << "ShowQuestion" << QJsonArray{"s-1", 4};
        QTest::newRow("lock") << Command([](SignalrHostHub &h) { return h.lock("s-1"); }) << "Lock"
                              << QJsonArray{"s-1"};
        QTest::newRow("reveal") << Command([](SignalrHostHub &h) { return h.reveal("s-1"); }) << "Reveal"
                                << QJsonArray{"s-1"};
        QTest::newRow("finish") << Command([](SignalrHostHub &h) { return h.finish("s-1"); }) << "Finish"
                                << QJsonArray{"s-1"};
        QTest::newRow("cancel") << Command([](SignalrHostHub &h) { return h.cancel("s-1"); }) << "Cancel"
                                << QJsonArray{"s-1"};
        QTest::newRow("pauseAuto") << Command([](SignalrHostHub &h) { return h.pauseAuto("s-1"); })
                                   << "PauseAuto" << QJsonArray{"s-1"};
        QTest::newRow("resumeAuto") << Command([](SignalrHostHub &h) { return h.resumeAuto("s-1"); })
                                    << "ResumeAuto" << QJsonArray{"s-1"};
    }

    void commandsInvokeTheirMethod()
    {
        using Command = HubCommand;
        QFETCH(Command, command);
        QFETCH(QString, method);
        QFETCH(QJsonArray, arguments);

        // The first command opens the connection itself.
        const auto outcome = run(command(*m_hub));
        QVERIFY(outcome->done);
        QVERIFY(!outcome->error);
        // One call in all: opening the connection for a command does not also invoke Host.
        QCOMPARE(m_server->calls.size(), 1);
        QCOMPARE(m_server->calls.first().method, method);
        QCOMPARE(m_server->calls.first().arguments, arguments);
        // The question's index goes out as a JSON number, not as its text.
        const QJsonArray received = m_server->calls.first().arguments;
        QVERIFY(received.size() < 2 || received.at(1).isDouble());
    }

    void commandFailsWithTheServersError()
    {
        // Makes the server answer calls to Lock with this error.
        m_server->failures.insert("Lock", "Answers are already closed");
        const auto outcome = run(m_hub->lock("s-1"));
        QVERIFY(outcome->done);
        const auto error = outcome->errorAs<signalr::HubException>();
        QVERIFY(error);
        // Only the end is compared, since the text received has more in front of the server's own
        // message.
        QVERIFY2(error->message().endsWith("HubException: Answers are already closed"),
                 qPrintable(error->message()));
        // The connection stays usable.
        QVERIFY(!run(m_hub->reveal("s-1"))->error);
    }

    void overlappingOperationsShareOneConnection()
    {
        // Both operations are started before either is waited for, so the second begins while the
        // connection is still being opened.
        const auto first = start(m_hub->host("s-1"));
        const auto second = start(m_hub->lock("s-1"));
        QVERIFY(finish(first) && finish(second));
        QVERIFY(!first->error);
        QVERIFY(!second->error);
        QCOMPARE(m_server->connectionIds().size(), 1);
        // A second connection attempt would have asked for a second token, even if it had been
        // given up later.
        QCOMPARE(m_tokens, 1);
    }

    void afterDisconnectNothingIsReported()
    {
        QVERIFY(run(m_hub->host("s-1"))->value);
        EventLog log(m_hub->events());
        QCOMPARE(m_server->connectionIds().size(), 1);

        QVERIFY(run(m_hub->disconnect())->done);
        QVERIFY(!m_hub->connection());
        // The server learns of the close a little later than the client, hence the wait.
        QTRY_VERIFY(m_server->connectionIds().isEmpty());
        // Events are delivered through the event loop, and one turn may queue work for the next,
        // so two turns pass before the log is taken as empty.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(log.events.isEmpty());
    }

    void serverCloseReportsOfflineAndTheNextOperationReconnects()
    {
        QVERIFY(run(m_hub->host("s-1"))->value);
        EventLog log(m_hub->events());

        // An orderly close by the server. Unlike the dropped connection in the next test, it is
        // not followed by a reconnection until an operation asks for one.
        m_server->hub().closeConnection(m_server->connectionIds().first());
        QTRY_COMPARE(log.events, QList<HostEvent>{ConnectionEvent{false}});

        QVERIFY(!run(m_hub->lock("s-1"))->error);
        QCOMPARE(m_server->connectionIds().size(), 1);
        // One token for the first connection and one for the connection opened by lock.
        QCOMPARE(m_tokens, 2);
        QCoreApplication::processEvents();
        QCOMPARE(log.events.size(), 1); // a fresh connection is not announced
    }

    void droppedConnectionReconnects()
    {
        QVERIFY(run(m_hub->host("s-1"))->value);
        EventLog log(m_hub->events());
        const QString first = m_server->connectionIds().first();

        m_server->hub().dropConnection(first);
        // A reconnection made by the client itself is announced, unlike a connection opened by an
        // operation, so a listener sees offline and then online.
        QTRY_COMPARE(log.events, (QList<HostEvent>{ConnectionEvent{false}, ConnectionEvent{true}}));
        QCOMPARE(m_server->connectionIds().size(), 1);
        QVERIFY(m_server->connectionIds().first() != first);
        QCOMPARE(m_tokens, 2); // asked again for the reconnection
        QCOMPARE(m_server->tokensSeen.last(), "tok-2");
        QVERIFY(!run(m_hub->reveal("s-1"))->error);
    }

    void reconnectionThatGivesUpCloses()
    {
        // Two waits mean two attempts, one at once and one after 5 ms.
        m_hub = makeHub({.reconnectWaits = {0ms, 5ms}});
        QVERIFY(run(m_hub->host("s-1"))->value);
        EventLog log(m_hub->events());

        // An empty list accepts no token, so both attempts are refused; resetting the optional
        // further down lifts the restriction.
        m_server->acceptedTokens = QStringList{};
        m_server->hub().dropConnection(m_server->connectionIds().first());
        // The first event reports the loss, the second the end of the attempts. No online event
        // lies between them.
        QTRY_COMPARE(log.events, (QList<HostEvent>{ConnectionEvent{false}, ConnectionEvent{false}}));
        QCOMPARE(m_tokens, 3); // the first connection and two attempts

        m_server->acceptedTokens.reset();
        QVERIFY(!run(m_hub->host("s-1"))->error);
        QCOMPARE(m_hub->connection()->state(), signalr::HubConnection::State::Connected);
    }

    void destroyingTheHubWhileAnOperationWaits()
    {
        // The server takes the call to Finish but holds back its answer until release.
        m_server->held.insert("Finish");
        QVERIFY(run(m_hub->host("s-1"))->value);
        const auto outcome = start(m_hub->finish("s-1"));
        // The call has to have reached the server, so that the client is destroyed in the middle
        // of the operation and not before it.
        QTRY_COMPARE(m_server->waiting("Finish"), 1);

        m_hub.reset();
        QVERIFY(finish(outcome));
        // The waiting task ends with an error; it neither hangs nor reports success.
        QVERIFY(outcome->error);
        QTRY_VERIFY(m_server->connectionIds().isEmpty());
        // Lets the held call go on after its connection has gone, and the turn of the event loop
        // gives it the chance to run.
        m_server->release("Finish");
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<SignalrHostHub> makeHub(HostHubOptions timings)
    {
        return std::make_unique<SignalrHostHub>(
            m_server->hubUrl(),
            [this]() -> QCoro::Task<std::optional<QString>> {
                // Each request for a token gets a new number, so m_tokens counts the requests and
                // the text shows which one a connection used: tok-1 for the first, tok-2 for the
                // next.
                return giveToken(QStringLiteral("tok-%1").arg(++m_tokens));
            },
            &m_network, std::move(timings));
    }

    // The token is taken by value, so the coroutine keeps its own copy for as long as the task
    // lives.
    static QCoro::Task<std::optional<QString>> giveToken(QString token) { co_return token; }

    QNetworkAccessManager m_network;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ScriptedLiveTestHub> m_server;
    std::unique_ptr<SignalrHostHub> m_hub;
    int m_tokens = 0;
};

QTEST_GUILESS_MAIN(TestSignalrHostHub)
#include "tst_signalrhosthub.moc"
