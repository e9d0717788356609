// The run controller over a real hub client, against the SignalR server end on loopback with a scripted
// live test hub; the live test API over a scripted GraphQL server.
#include "api/graphqlclient.h"
#include "api/graphqllivetestapi.h"
#include "core/appconfig.h"
#include "live/runcontroller.h"
#include "core/serverclock.h"
#include "live/signalr/hubconnection.h"
#include "live/signalrhosthub.h"
#include "support/logcapture.h"
#include "support/scriptedhttpserver.h"
#include "support/scriptedlivetesthub.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

using namespace qv;
using namespace qv::test;

namespace {

// Compared word for word with the controller's error text, so a change of that wording has to be
// made here as well.
const QString NoLiveServer =
    QStringLiteral("No connection to the live test server. Check the internet and try again.");

// Malformed text, or a top level that is not an object, gives an empty object without any error,
// so a typo in a literal shows up only later as a mismatch or a timeout.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Takes the token by value, so it lives in the coroutine's own frame and does not depend on the
// caller's temporary.
QCoro::Task<std::optional<QString>> giveToken(std::optional<QString> token)
{
    co_return token;
}

// The phases and connection flags a controller went through, one entry per change.
struct StateLog {
    // Full copies of the state, so a short-lived value can still be checked after the controller
    // has moved on.
    QList<RunState> states;
    // The connection captures this and is bound to the controller, not to the log: the log has to
    // stay at one address for as long as the controller can still emit.
    explicit StateLog(RunController *controller)
    {
        // Through the controller's own name: its connect() must leave Qt's connections in reach.
        RunController::connect(controller, &RunController::stateChanged, controller,
                               [this, controller] { states.append(controller->state()); });
    }
    // Covers only the changes since the log was made; with no change recorded the answer is false.
    bool sawOffline() const
    {
        return std::any_of(states.begin(), states.end(), [](const RunState &s) { return !s.online; });
    }
};

} // namespace

// Each test drives a controller over real loopback connections, so results arrive only while the
// event loop runs: the QTRY_ macros spin it until a condition holds, whereas plain checks right
// after a call see what that call did synchronously. That a command was not sent is shown either
// by sending a later one and waiting for it, or by a fixed wait.
class TestRunController : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The clock is reached through static calls, so what one test leaves in it would carry
        // over into the next; cleanup() resets it too.
        ServerClock::reset();
        m_hub = std::make_unique<ScriptedLiveTestHub>();
        QVERIFY(m_hub->listen());
        // What a host gets on joining, unless a test replaces it first: 5 invited, 2 joined. Tests
        // of a second join use a different joined count to tell the two snapshots apart.
        m_hub->snapshot = json(R"({"status": "lobby", "total": 3, "lobby": {"invited": 5, "joined": 2},
                                   "session": {"title": "Fractions"}})");
        m_graphqlServer = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_graphqlServer->listen());
        // Both addresses lead to the one scripted server, which must already be listening because
        // its URL is read here.
        const AppConfig config(m_graphqlServer->url().toString(), m_graphqlServer->url().toString(), "key");
        m_graphql = std::make_unique<GraphqlClient>(&m_network, config.graphqlUri(),
                                                    [] { return giveToken(QStringLiteral("tok")); });
        m_api = std::make_unique<GraphqlLiveTestApi>(m_graphql.get(), &m_network, config,
                                                     [] { return giveToken(QStringLiteral("tok")); });
        // Tokens are numbered from this counter, so the first one requested in each test is tok-1;
        // the retry test relies on that.
        m_tokens = 0;
        m_hubsMade = 0;
    }

    // Users go before what they use: the controller holds a raw pointer to the API, and the API
    // one to the GraphQL client. The servers go last, once no client is left.
    void cleanup()
    {
        m_controller.reset();
        m_api.reset();
        m_graphql.reset();
        m_graphqlServer.reset();
        m_hub.reset();
        ServerClock::reset();
    }

    void joinsAsHostRightAfterCreation()
    {
        // The title is left empty, so the "Fractions" expected further down can come only from the
        // joined snapshot.
        makeController(RunArgs{"s-1", "", 3, 5});
        const RunState &initial = m_controller->state();
        QCOMPARE(initial.sessionId, "s-1");
        QCOMPARE(initial.phase, RunPhase::Connecting);
        QCOMPARE(initial.total, 3);
        QCOMPARE(initial.lobby.invited, 5);
        QVERIFY(initial.online);
        // No event loop has run yet, so the hub client was made inside the constructor; only the
        // join itself is put off.
        QCOMPARE(m_hubsMade, 1);
        QCOMPARE(m_hub->count("Host"), 0); // not before the creation is over

        QTRY_COMPARE(m_controller->state().phase, RunPhase::Lobby);
        QCOMPARE(m_hub->callsTo("Host").first().arguments, QJsonArray{"s-1"});
        QCOMPARE(m_controller->state().lobby.joined, 2);
        QCOMPARE(m_controller->state().title, "Fractions");
        QCOMPARE(m_hubsMade, 1);
    }

    void nextAsksForTheFollowingQuestion()
    {
        joinLobby();
        m_controller->next();
        QTRY_COMPARE(m_hub->count("ShowQuestion"), 1);
        QCOMPARE(m_hub->callsTo("ShowQuestion").last().arguments, (QJsonArray{"s-1", 0}));
        // Needed before the next step: a next() given while busy would be dropped.
        QTRY_VERIFY(!m_controller->state().busy);

        // The index jumps to 4 although only question 0 was asked for. The following request must
        // be 4 + 1 = 5, which shows that the controller goes by the event's index; counting its
        // own calls would give 1.
        m_hub->send("question", {json(R"({"id": "q5", "index": 4, "total": 10})")});
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Question);
        m_controller->next();
        QTRY_COMPARE(m_hub->count("ShowQuestion"), 2);
        QCOMPARE(m_hub->callsTo("ShowQuestion").last().arguments, (QJsonArray{"s-1", 5}));
    }

    void aSecondCommandWhileBusyIsDropped()
    {
        joinLobby();
        m_controller->next();
        m_controller->next();
        // Busy is set before next() returns, as no event has been processed since. That is what
        // makes the second call a dropped one.
        QVERIFY(m_controller->state().busy);
        QTRY_VERIFY(!m_controller->state().busy);

        m_controller->lock(); // free again, and sent after anything sent before it
        QTRY_COMPARE(m_hub->count("Lock"), 1);
        // The Lock has arrived, so a second ShowQuestion sent earlier would have been counted by
        // now.
        QCOMPARE(m_hub->count("ShowQuestion"), 1);
    }

    void anEventMayEndTheCommandBeforeItsReply()
    {
        joinLobby();
        // A held method still reaches the hub and counts as waiting, but its reply stays back
        // until release().
        m_hub->held.insert("ShowQuestion");
        m_controller->next();
        QTRY_COMPARE(m_hub->waiting("ShowQuestion"), 1);
        QVERIFY(m_controller->state().busy);

        m_hub->send("question", {json(R"({"id": "q1", "index": 0})")});
        // The ShowQuestion reply is still held, so only the question event can have ended the busy
        // state.
        QTRY_VERIFY(!m_controller->state().busy);
        QCOMPARE(m_controller->state().phase, RunPhase::Question);

        // Accepted: nothing is under way any more.
        m_hub->held.insert("Lock");
        m_controller->lock();
        QTRY_COMPARE(m_hub->waiting("Lock"), 1);
        QVERIFY(m_controller->state().busy);

        // The late reply of the first command does not end the second one.
        m_hub->release("ShowQuestion");
        m_hub->send("answered", {json(R"({"count": 1, "of": 2})")}); // arrives after that reply
        // Serves as a marker: once this count shows, the released reply ahead of it has been taken
        // in as well, and busy can be checked for the Lock alone.
        QTRY_COMPARE(m_controller->state().answered.count, 1);
        QVERIFY(m_controller->state().busy);
        m_controller->reveal(); // dropped

        // Taken off the held list first, so that the second Lock further down is answered
        // normally.
        m_hub->held.remove("Lock");
        m_hub->release("Lock");
        QTRY_VERIFY(!m_controller->state().busy);
        QVERIFY(m_controller->state().errorText().isEmpty());
        m_controller->lock(); // sent after anything sent before it
        QTRY_COMPARE(m_hub->count("Lock"), 2);
        QCOMPARE(m_hub->count("Reveal"), 0);
    }

    // A cancel or finish is given only after the teacher confirmed it: given while another command is under
    // way, it waits for that one and then goes; anything else given meanwhile is not sent, and says so.
    void aConfirmedCancelOrFinishWaitsForTheCommandUnderWay_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("endedByEvent"); // the under-way command ends by its event, not its reply
        QTest::newRow("cancel after the reply") << "Cancel" << false;
        QTest::newRow("finish after the reply") << "Finish" << false;
        QTest::newRow("cancel after the event") << "Cancel" << true;
    }

    void aConfirmedCancelOrFinishWaitsForTheCommandUnderWay()
    {
        QFETCH(QString, method);
        QFETCH(bool, endedByEvent);
        joinLobby();
        m_hub->send("question", {json(R"({"id": "q1", "index": 0})")});
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Question);
        // Made before the commands, so it counts from zero: one change when the command starts to
        // wait, a second when it no longer does.
        QSignalSpy waiting(m_controller.get(), &RunController::commandWaitingChanged);
        LogCapture log;

        m_hub->held.insert("Reveal");
        m_controller->reveal();
        QTRY_COMPARE(m_hub->waiting("Reveal"), 1);
        if (method == "Cancel")
            m_controller->cancel();
        else
            m_controller->finish();
        m_controller->lock(); // not sent: the stage offers it only while nothing is under way
        QVERIFY(m_controller->commandWaiting());
        // Still one change after the lock(): it neither took the waiting place nor cleared it.
        QCOMPARE(waiting.count(), 1);
        QVERIFY(log.lines.contains(method + " waits for the command under way"));
        QVERIFY(log.lines.contains("Lock not sent: another command is under way"));
        // Nothing to poll for when a call should be absent, so a fixed time gives a premature one
        // the chance to arrive.
        QTest::qWait(100);
        QCOMPARE(m_hub->count(method), 0);

        m_hub->held.remove("Reveal");
        // Either way the command under way ends here; in the event row its reply stays held until
        // after the waiting command has gone out.
        if (endedByEvent)
            m_hub->send("revealed", {json(R"({"questionId": "q1", "correctOptionIds": []})")});
        else
            m_hub->release("Reveal");
        QTRY_COMPARE(m_hub->count(method), 1);
        QCOMPARE(m_hub->callsTo(method).first().arguments, QJsonArray{"s-1"});
        QVERIFY(!m_controller->commandWaiting());
        QCOMPARE(waiting.count(), 2);
        QTRY_VERIFY(!m_controller->state().busy);
        m_hub->release("Reveal");
        QCOMPARE(m_hub->count("Lock"), 0);
        QVERIFY(m_controller->state().errorText().isEmpty());
    }

    void aWaitingCancelIsNotSentOnceTheRunHasEnded()
    {
        joinLobby();
        m_hub->held.insert("ShowQuestion");
        m_controller->next();
        QTRY_COMPARE(m_hub->waiting("ShowQuestion"), 1);
        // There is a single waiting place: the cancel below replaces this finish, so neither may
        // reach the hub at the end.
        m_controller->finish();
        m_controller->cancel(); // the later confirmation takes the waiting place
        QVERIFY(m_controller->commandWaiting());
        LogCapture log;

        // Another host ends the run meanwhile.
        m_hub->send("cancelled", {QJsonObject{}});
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Cancelled);
        // The end of the run empties the waiting place by itself, while the ShowQuestion reply is
        // still held.
        QVERIFY(!m_controller->commandWaiting());
        QVERIFY(log.lines.contains("Cancel not sent: the run has ended"));
        // The reply to the command under way is what would normally let a waiting one go, so it is
        // delivered now to show that nothing follows.
        m_hub->release("ShowQuestion");
        QTest::qWait(100);
        QCOMPARE(m_hub->count("Cancel"), 0);
        QCOMPARE(m_hub->count("Finish"), 0);
    }

    void aFailedFirstJoinCanBeRetried()
    {
        // The first attempt brings tok-1 and is refused; the retry asks for a new token, gets
        // tok-2 and is let in. Reusing the old token would fail again.
        m_hub->acceptedTokens = QStringList{"tok-2"};
        makeController(RunArgs{"s-1", "Fractions", 3, 5});
        QTRY_VERIFY(m_controller->state().error.has_value());
        // A failed first join leaves the phase at Connecting; the failure shows only in the error
        // and the online flag.
        QCOMPARE(m_controller->state().phase, RunPhase::Connecting);
        QVERIFY(!m_controller->state().online);
        QCOMPARE(m_controller->state().errorText(), NoLiveServer);

        // The controller's own connect(), which starts the join again, not the signal connection
        // of QObject.
        m_controller->connect();
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Lobby);
        QVERIFY(!m_controller->state().error);
        QVERIFY(m_controller->state().online);
        QCOMPARE(m_tokens, 2);
    }

    void aHubErrorShowsItsReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marker") << "Answers are already closed"
                                << "Answers are already closed";
        // Blanks and tabs at both ends are trimmed from the shown reason.
        QTest::newRow("spaces around") << "  Not your run \t"
                                       << "Not your run";
        // The text is cut after the last marker, even across a line break: "HubException:
        // first\nsecond HubException: last" leaves "last".
        QTest::newRow("earlier marker in the reason") << "HubException: first\nsecond HubException: last"
                                                      << "last";
    }

    void aHubErrorShowsItsReason()
    {
        QFETCH(QString, reason);
        joinLobby();
        // Only Lock is set to fail, so the reveal() at the end of the test goes through and ends
        // with no error.
        m_hub->failures.insert("Lock", reason);

        m_controller->lock();
        QTRY_VERIFY(m_controller->state().error.has_value());
        QTEST(m_controller->state().errorText(), "expected");
        QVERIFY(!m_controller->state().busy);
        // A refused command leaves the phase as it was.
        QCOMPARE(m_controller->state().phase, RunPhase::Lobby);

        m_controller->clearError();
        QVERIFY(!m_controller->state().error);
        // A new command clears an error at once.
        m_controller->lock();
        QTRY_VERIFY(m_controller->state().error.has_value());
        m_controller->reveal();
        QVERIFY(!m_controller->state().error);
        QVERIFY(m_controller->state().busy);
        QTRY_VERIFY(!m_controller->state().busy);
    }

    void aReconnectionJoinsAgainAndMerges()
    {
        joinLobby();
        // Made once the lobby is reached, so an offline entry can come only from the dropped
        // connection.
        StateLog log(m_controller.get());
        // Set before the drop, because the second join reads it. A running session with a question
        // and locked set has to come out as the Locked phase.
        m_hub->snapshot = json(R"({"status": "running", "total": 3, "lobby": {"invited": 5, "joined": 4},
                                   "question": {"id": "q2", "index": 1}, "locked": true})");

        m_hub->hub().dropConnection(m_hub->connectionIds().first());
        QTRY_COMPARE(m_hub->count("Host"), 2);
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Locked);
        // The controller is online again by now, so the offline spell can be proved only from the
        // log.
        QVERIFY(log.sawOffline());
        QVERIFY(m_controller->state().online);
        QCOMPARE(m_controller->state().lobby.joined, 4);
        QCOMPARE(m_controller->state().question->id, "q2");
        // The same hub client reconnected; the controller did not ask its factory for another.
        QCOMPARE(m_hubsMade, 1);
    }

    // After the hub client gave up reconnecting, a command opens a fresh connection; the run's events reach
    // that connection only once it has joined as host again, so the command joins first.
    void aCommandAfterReconnectionGaveUpJoinsAgain()
    {
        HostHubOptions timings;
        // A single wait of zero allows one immediate reconnection attempt, after which the hub
        // client gives up.
        timings.reconnectWaits = {std::chrono::milliseconds(0)};
        makeController(RunArgs{"s-1", "Fractions", 3, 5}, timings);
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Lobby);

        // An empty list refuses every token, whereas the reset() below removes the list and lets
        // all of them in again.
        m_hub->acceptedTokens = QStringList{}; // the one reconnection attempt is refused
        m_hub->hub().dropConnection(m_hub->connectionIds().first());
        QTRY_VERIFY(!m_controller->state().online);
        QTRY_VERIFY(m_hub->connectionIds().isEmpty());
        // Leaves the one attempt time to be made and refused; an online flag that came back would
        // show in the next check.
        QTest::qWait(50);
        QVERIFY(!m_controller->state().online); // given up for good

        m_hub->acceptedTokens.reset();
        m_hub->snapshot = json(R"({"status": "lobby", "total": 3, "lobby": {"invited": 5, "joined": 4}})");
        m_controller->next();
        QTRY_COMPARE(m_hub->count("ShowQuestion"), 1);
        QStringList order;
        for (const auto &call : m_hub->calls)
            order.append(call.method);
        // The first Host is the original join. The second must come before ShowQuestion, or the
        // command would go out on a connection that has not joined.
        QCOMPARE(order, (QStringList{"Host", "Host", "ShowQuestion"}));
        QTRY_VERIFY(!m_controller->state().busy);
        QVERIFY(m_controller->state().online);
        QCOMPARE(m_controller->state().lobby.joined, 4);

        // The fresh connection hears the run again.
        m_hub->send("question", {json(R"({"id": "q1", "index": 0})")});
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Question);
        QCOMPARE(m_hubsMade, 1);
    }

    void sendAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An invalid QVariant means that no count was received, which has to stay distinct from 0,
        // the valid answer when everyone has joined.
        QTest::addColumn<QVariant>("invitedAgain");
        QTest::addColumn<QString>("error");
        QTest::newRow("everyone joined")
            << 200 << QByteArray(R"({"data": {"Quorvant_tutorInviteLiveTestAgain": 0}})") << QVariant(0)
            << "";
        QTest::newRow("three") << 200 << QByteArray(R"({"data": {"Quorvant_tutorInviteLiveTestAgain": 3}})")
                               << QVariant(3) << "";
        QTest::newRow("server down") << 502 << QByteArray("Bad gateway") << QVariant()
                                     << "No connection to the server. Check the internet and try again.";
    }

    // This command goes over GraphQL instead of the hub, yet uses the same busy flag and error
    // text as the hub commands.
    void sendAgain()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_graphqlServer->setReply("/graphql", ScriptedReply::raw(status, body, "application/json"));
        joinLobby();

        m_controller->sendAgain();
        QVERIFY(m_controller->state().busy);
        QTRY_VERIFY(!m_controller->state().busy);
        QTEST(m_controller->state().invitedAgainValue(), "invitedAgain");
        QTEST(m_controller->state().errorText(), "error");
        QVERIFY(m_graphqlServer->requests("/graphql").first().body.contains("s-1"));
    }

    void disposalWhileFinishingDropsTheOutcome_data()
    {
        QTest::addColumn<bool>("destroy");
        // Disposed leaves the object in place, so its state can still be examined; destroyed
        // removes it, and only the connections can be checked.
        QTest::newRow("disposed") << false;
        QTest::newRow("destroyed") << true;
    }

    void disposalWhileFinishingDropsTheOutcome()
    {
        QFETCH(bool, destroy);
        joinLobby();
        m_hub->held.insert("Finish");
        m_controller->finish();
        QTRY_COMPARE(m_hub->waiting("Finish"), 1);
        // A copy, to be compared with the state after disposal; it has busy set and must still be
        // equal then.
        const RunState during = m_controller->state();
        QVERIFY(during.busy);
        QSignalSpy changes(m_controller.get(), &RunController::stateChanged);

        // The controller goes in the very step its hub client takes in the finished event, with the Finish
        // reply right behind it: the event is already on its way to the controller, and the command's outcome
        // comes after the disposal.
        QVERIFY(m_madeHub && m_madeHub->connection());
        // Becomes null when the connection object is deleted, which is how the test sees that the
        // hub client was torn down.
        QPointer<signalr::HubConnection> connection = m_madeHub->connection();
        bool gone = false;
        // Captures locals by reference, which holds because the test waits for the connection to
        // be gone before it returns. The flag is set before the controller goes, so a repeated
        // call does nothing.
        connection->on(QStringLiteral("finished"), [&](const QJsonArray &) {
            if (gone)
                return;
            gone = true;
            if (destroy)
                m_controller.reset();
            else
                m_controller->dispose();
        });
        // Event first, reply second: the handler above has to remove the controller before the
        // command's outcome arrives.
        m_hub->send("finished", {json(R"({"average": 50})")});
        m_hub->release("Finish");
        QTRY_VERIFY(gone);
        QTRY_VERIFY(connection.isNull());
        QTRY_VERIFY(m_hub->connectionIds().isEmpty());
        // Lets whatever is still queued for the controller run before its silence is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!destroy) {
            QCOMPARE(changes.size(), 0);
            QCOMPARE(m_controller->state(), during);
            m_controller->next(); // a disposed controller does nothing
            QCOMPARE(m_hub->count("ShowQuestion"), 0);
        }
        // Only the original join: losing the connection through disposal must not set off a
        // reconnection.
        QCOMPARE(m_hub->count("Host"), 1);
    }

private:
    // The factory captures this, and the token counter is raised on each request, so every
    // connection attempt can be told apart by its token.
    void makeController(const RunArgs &args, const HostHubOptions &timings = {})
    {
        const QUrl url = m_hub->hubUrl();
        m_controller = std::make_unique<RunController>(
            args,
            [this, url, timings]() -> std::unique_ptr<LiveTestHostHub> {
                ++m_hubsMade;
                auto hub = std::make_unique<SignalrHostHub>(
                    url, [this] { return giveToken(QStringLiteral("tok-%1").arg(++m_tokens)); }, &m_network,
                    timings);
                // Kept before ownership passes to the controller; the QPointer clears itself once
                // the hub client is deleted.
                m_madeHub = hub.get();
                return hub;
            },
            m_api.get());
    }

    // A failed check here returns from this helper alone: the calling test is marked as failed but
    // runs on.
    void joinLobby()
    {
        makeController(RunArgs{"s-1", "Fractions", 3, 5});
        QTRY_COMPARE(m_controller->state().phase, RunPhase::Lobby);
    }

    // Declared first and so destroyed last, since the clients below are given raw pointers to it.
    QNetworkAccessManager m_network;
    std::unique_ptr<ScriptedLiveTestHub> m_hub;
    std::unique_ptr<ScriptedHttpServer> m_graphqlServer;
    std::unique_ptr<GraphqlClient> m_graphql;
    std::unique_ptr<GraphqlLiveTestApi> m_api;
    std::unique_ptr<RunController> m_controller;
    int m_tokens = 0;
    int m_hubsMade = 0;
    QPointer<SignalrHostHub> m_madeHub; // the last hub client made for the controller
};

// A core application without a GUI is enough: the tests need only an event loop and the network,
// no display.
QTEST_GUILESS_MAIN(TestRunController)
#include "tst_runcontroller.moc"
