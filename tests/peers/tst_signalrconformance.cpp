// Our hub client against the real ASP.NET Core SignalR server (the C# peer) and against our own server end
// with the same hubs, over each transport: one table, so a difference between the two servers shows as a
// failing row.
#include "live/signalr/hubconnection.h"
#include "live/signalr/hubconnectionbuilder.h"
#include "live/signalr/transporttype.h"
#include "live/signalrhosthub.h"
#include "peerprocess.h"
#include "support/signalrtaskwatch.h"
#include "testtokens.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;
using qv::watchTask;
using qv::signalr::HubConnection;
using qv::signalr::HubConnectionBuilder;
using qv::signalr::TransportType;
using qv::signalr::TransportTypes;
using qv::test::PeerProcess;
using Kind = PeerProcess::Kind;

// Lets the alias's enum travel through the test tables, where addColumn stores it and QFETCH reads
// it back. The macro has to stand outside every namespace, so it comes before the anonymous one
// below.
Q_DECLARE_METATYPE(Kind)

namespace {

// The path serves twice: as the address the clients connect to and, with "/negotiate" appended, as
// the path that negotiatesAndShakesHands expects in the server's log.
const QString ProtocolHub = QStringLiteral("/hubs/protocol");

// The servers' timings, short so that keep-alive and time-outs show within a test; the client's keep-alive
// and server time-out stand to them as the stock values do (15 s against 30 s).
const PeerProcess::Timings ServerTimings{500, 2000, 5000, 1000};
constexpr auto ClientKeepAlive = 500ms;
// The longest the client bears silence from the server. It also sets a floor for
// keepAliveHoldsAnIdleConnection, which idles for at least 2 × 2000 = 4000 ms.
constexpr auto ClientServerTimeout = 2000ms;

// One JSON hub protocol record as it goes on the wire.
QByteArray record(const char *json)
{
    // The separator 0x1e ends each message of the JSON hub protocol, also a single one; without it
    // the receiver would go on waiting for the rest. So {"type":7}, ten bytes of JSON, goes out as
    // eleven.
    return QByteArray(json) + '\x1e';
}

// Text for failure messages. QJsonDocument takes only an array or an object at the top, so the
// value is wrapped in an array of one and the text has an extra pair of brackets: 5 reads "[5]",
// and the arguments 2 and 3 read "[[2,3]]".
QString compact(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

} // namespace

// Runs each test row against one of two server processes that live for the whole class, so a test
// must not count on a fresh server or leave one damaged. Tests build their clients with builder(),
// start them through connected() or by hand after keep(), and call the hub through invoke();
// cleanup() then stops whatever the row has opened. Only the long-polling test speaks HTTP
// directly, and only the restart test runs a server of its own.
class TstSignalrConformance : public QObject {
    Q_OBJECT

    std::unique_ptr<PeerProcess> m_servers[2];
    // Made in initTestCase and owned by this object as its parent. The hub clients and the raw
    // polling requests share it.
    QNetworkAccessManager *m_network = nullptr;
    // Owns the row's connections. The raw pointers that tests hold stay valid until cleanup()
    // clears the vector; its growth moves the owners, not the connections.
    std::vector<std::unique_ptr<HubConnection>> m_connections;

    // Index 0 is the ASP.NET Core server and 1 our own, the same mapping as in initTestCase; the
    // two must change together. The pointer is not checked, so call this only once both servers
    // have started.
    PeerProcess &server(Kind kind) { return *m_servers[kind == Kind::AspNetCore ? 0 : 1]; }

    // Rows: each server × each transport in `transports`.
    static void addServerRows(TransportTypes transports = qv::signalr::AllTransports)
    {
        // Columns have to exist before the first row, and each row must stream its values in this
        // order and with exactly these types.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<TransportType>("transport");
        for (Kind kind : {Kind::AspNetCore, Kind::OurServerEnd}) {
            for (TransportType t :
                 {TransportType::WebSockets, TransportType::ServerSentEvents, TransportType::LongPolling}) {
                // A bit test on the flags. With WebSockets and Server-Sent Events allowed, long
                // polling gives zero and is left out, so the two servers make four rows; with all
                // transports they make six.
                if (transports & t)
                    QTest::addRow("%s/%s", qPrintable(PeerProcess::kindName(kind)),
                                  qPrintable(qv::signalr::transportName(t)))
                        << kind << t;
            }
        }
    }

    // The settings the tests share. The builder is returned unbuilt so that a test can chain more
    // onto it: serverClosesASilentClient sets both intervals anew, and tests about coming back add
    // their reconnect waits, which are not set here.
    HubConnectionBuilder builder(PeerProcess &peer, TransportTypes transports, const QString &token,
                                 const QString &query = {})
    {
        QUrl url = peer.hubUrl(ProtocolHub);
        if (!query.isEmpty())
            url.setQuery(query);
        // The supplier holds its own copy of the token, because it is called long after this
        // function has returned, and again for each new attempt.
        return HubConnectionBuilder(url, m_network)
            .withTransports(transports)
            .withAccessTokenSupplier([token]() -> QCoro::Task<QString> { co_return token; })
            .withHandshakeTimeout(5s)
            .withKeepAliveInterval(ClientKeepAlive)
            .withServerTimeout(ClientServerTimeout);
    }

    // Takes ownership of a connection fresh from build() and hands the same pointer back for use.
    // The caller must not delete it or pass it in twice.
    HubConnection *keep(HubConnection *c)
    {
        m_connections.emplace_back(c);
        return c;
    }

    // A connection of the row's server and transport, started; null (and the test failed) when it did not start.
    HubConnection *connected(HubConnectionBuilder b)
    {
        // Kept before it is started, so that cleanup() also stops and frees a connection whose
        // start fails or hangs.
        HubConnection *c = keep(b.build());
        auto started = watchTask(c->start());
        // The wait spins the event loop, which the start needs in order to get anywhere. Running
        // out of time and failing are told apart, since a start that never ends has no error text
        // to show.
        if (!QTest::qWaitFor([&] { return started->done; }, 20000)) {
            // qFail only records the failure and does not leave the function, hence the null
            // result. Each caller checks it with QVERIFY, which ends the test there rather than at
            // a null pointer.
            QTest::qFail("start did not complete", __FILE__, __LINE__);
            return nullptr;
        }
        if (!started->succeeded()) {
            QTest::qFail(qPrintable(QStringLiteral("start failed: ") + started->error), __FILE__, __LINE__);
            return nullptr;
        }
        return c;
    }

    // Reads the current row itself, so it works only in tests whose table has the columns "kind"
    // and "transport". A test that needs the token or other client settings goes through builder()
    // instead.
    HubConnection *connectedRow(const QString &query = {})
    {
        QFETCH(Kind, kind);
        QFETCH(TransportType, transport);
        return connected(builder(server(kind), transport, server(kind).token(), query));
    }

    // Calls a hub method and waits for its completion while the event loop runs. The result of the
    // wait is dropped on purpose: after a time-out the outcome comes back with "done" still false,
    // so callers have to look at the outcome before they use its value.
    static std::shared_ptr<qv::SignalrTaskOutcome> invoke(HubConnection *c, const QString &method,
                                                          const QJsonArray &arguments = {},
                                                          int timeoutMs = 20000)
    {
        auto outcome = watchTask(c->invoke(method, arguments));
        static_cast<void>(QTest::qWaitFor([&] { return outcome->done; }, timeoutMs));
        return outcome;
    }

    // One request of a long-polling client of the protocol hub, sent: negotiate when `connection` is empty,
    // else a request with that connection token.
    QNetworkReply *pollingRequest(PeerProcess &peer, const QString &token, const QByteArray &verb,
                                  const QString &connection, const QByteArray &body = {})
    {
        // Only the negotiation has a path of its own. Polls, sends and everything after them go to
        // the hub's path and are told apart by the verb and the "id" in the query.
        QUrl url =
            peer.hubUrl(connection.isEmpty() ? ProtocolHub + QStringLiteral("/negotiate") : ProtocolHub);
        // The connection token is percent-encoded because a "+", "&" or "=" in it would otherwise
        // change what the server reads from the query.
        url.setQuery(connection.isEmpty()
                         ? QStringLiteral("negotiateVersion=1")
                         : QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(connection)));
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("text/plain;charset=UTF-8"));
        // Returns without waiting, so that a poll can hang at the server while another request is
        // sent. The reply belongs to the caller until it is given to answerOf().
        return m_network->sendCustomRequest(request, verb, body);
    }

    // The request's status and body once it has ended (status 0 when it did not end within 10 s).
    static PeerProcess::Answer answerOf(QNetworkReply *reply)
    {
        // Takes over the reply and schedules its deletion, finished or not, so a reply can be
        // passed here only once.
        PeerProcess::Answer answer;
        if (QTest::qWaitFor([&] { return reply->isFinished(); }, 10000)) {
            // The status is read from the reply's attribute and not judged by its network error,
            // so a 401 or 404 is an answer like any other and the caller decides what it expected.
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
        }
        reply->deleteLater();
        return answer;
    }

private slots:
    // Starts both servers once for all rows. When either does not start, QtTest runs none of the
    // tests, so they need not check for a missing server.
    void initTestCase()
    {
        m_network = new QNetworkAccessManager(this);
        for (Kind kind : {Kind::AspNetCore, Kind::OurServerEnd}) {
            // The process stays in a local until it is up; a failed start returns from here,
            // destroys it and leaves its slot null, which cleanupTestCase can reset all the same.
            auto peer = std::make_unique<PeerProcess>(kind, ServerTimings);
            QVERIFY2(peer->start(), qPrintable(peer->error()));
            m_servers[kind == Kind::AspNetCore ? 0 : 1] = std::move(peer);
        }
    }

    // Runs after each row, also a failed one. Each connection is stopped and given up to 5 s to
    // end properly before it is destroyed, so that the next row does not meet remains of this one
    // on the shared servers.
    void cleanup()
    {
        for (auto &c : m_connections) {
            auto stopped = watchTask(c->stop());
            static_cast<void>(QTest::qWaitFor([&] { return stopped->done; }, 5000));
        }
        m_connections.clear();
    }

    // By now cleanup() has destroyed the last clients, so the servers end with none of the class's
    // connections still open.
    void cleanupTestCase()
    {
        for (auto &s : m_servers)
            s.reset();
    }

    // Negotiation (version 1: the hub's connection id is the public id, not the token used on the wire),
    // the handshake, and the transport asked for.
    void negotiatesAndShakesHands_data() { addServerRows(); }
    // Compares three views of one connection: what the client says of itself, what the hub method
    // sees, and what the server logged of the negotiation.
    void negotiatesAndShakesHands()
    {
        QFETCH(Kind, kind);
        QFETCH(TransportType, transport);
        PeerProcess &peer = server(kind);
        // The server is shared between rows and its log still has their negotiations; without this
        // the count of one below would not hold.
        peer.clearNegotiations();
        const QString token = peer.token();
        HubConnection *c = connected(builder(peer, transport, token));
        QVERIFY(c);
        // The client's transport is optional, so the expected value is wrapped to the same type
        // for QCOMPARE. A connection without a transport would fail here too.
        QCOMPARE(c->transportType(), std::optional<TransportType>(transport));
        const auto who = invoke(c, "WhoAmI");
        QVERIFY2(who->succeeded(), qPrintable(who->error));
        QCOMPARE(who->value.toObject().value("user").toString(), QStringLiteral("teacher"));
        QVERIFY(!c->connectionId().isEmpty());
        QCOMPARE(who->value.toObject().value("connectionId").toString(), c->connectionId());
        const QJsonArray negotiations = peer.negotiations();
        QCOMPARE(negotiations.size(), 1);
        QCOMPARE(negotiations.at(0).toObject().value("path").toString(), ProtocolHub + "/negotiate");
        // The server logs the id of the token that came with the negotiation. Its match with this
        // row's own token shows that the supplier's token was sent, not merely that some valid one
        // was.
        QCOMPARE(negotiations.at(0).toObject().value("jti").toString(), qv::test::TestTokens::idOf(token));
    }

    // The first transport the server offers that the client allows, in the server's order.
    void choosesTheServersFirstAllowedTransport_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<TransportTypes>("allowed");
        QTest::addColumn<TransportType>("expected");
        for (Kind kind : {Kind::AspNetCore, Kind::OurServerEnd}) {
            const QByteArray k = PeerProcess::kindName(kind).toLatin1();
            // The expected values follow from an offer in the order WebSockets, Server-Sent
            // Events, long polling. Leaving out the first moves the choice to the second, while
            // leaving out the second changes nothing, as WebSockets still comes first.
            QTest::addRow("%s/all", k.data()) << kind << qv::signalr::AllTransports << TransportType::WebSockets;
            QTest::addRow("%s/skips WebSockets", k.data())
                << kind << (TransportType::ServerSentEvents | TransportType::LongPolling)
                << TransportType::ServerSentEvents;
            QTest::addRow("%s/skips Server-Sent Events", k.data())
                << kind << (TransportType::WebSockets | TransportType::LongPolling) << TransportType::WebSockets;
            // A single transport is converted to the flags type explicitly, because the column
            // "allowed" accepts only that exact type.
            QTest::addRow("%s/long polling only", k.data())
                << kind << TransportTypes(TransportType::LongPolling) << TransportType::LongPolling;
        }
    }
    void choosesTheServersFirstAllowedTransport()
    {
        QFETCH(Kind, kind);
        QFETCH(TransportTypes, allowed);
        QFETCH(TransportType, expected);
        HubConnection *c = connected(builder(server(kind), allowed, server(kind).token()));
        QVERIFY(c);
        QCOMPARE(c->transportType(), std::optional<TransportType>(expected));
    }

    void echoesEveryJsonKind_data() { addServerRows(); }
    // Sends each value to the server and back over one connection and compares it as JSON, so a
    // loss in either direction or in either side's parser shows.
    void echoesEveryJsonKind()
    {
        HubConnection *c = connectedRow();
        QVERIFY(c);
        // Picked for the edges: characters that need escaping, text of several bytes per
        // character, both ends of the 32-bit range, fractions with an exact binary form, empty and
        // nested containers. The last string has 1024 × 1024 = 1048576 characters, so the size
        // limits at both ends must admit a message of over a mebibyte.
        const QJsonValue values[] = {
            QStringLiteral("plain"),
            QStringLiteral("quote \" backslash \\ slash / tab \t newline \n return \r nul-free \u0001 end"),
            QStringLiteral("accents é ü, Devanagari नमस्ते, emoji 🎓 and 😀 (outside the basic plane)"),
            QString(),
            0,
            -1,
            2147483647,
            -2147483648.0,
            9007199254740991.0, // the largest integer a double holds exactly
            -9007199254740991.0,
            0.5,
            -1234.5625,
            1.5e300,
            true,
            false,
            QJsonValue::Null,
            QJsonArray{},
            QJsonObject{},
            QJsonArray{1, "two", QJsonArray{3, QJsonArray{4}}, QJsonObject{{"five", 5}}, QJsonValue::Null},
            QJsonObject{{"nested", QJsonObject{{"list", QJsonArray{true, false}}, {"text", "x"}}},
                        {"empty", QJsonObject{}}},
            QString(1024 * 1024, QLatin1Char('m')),
        };
        for (const QJsonValue &value : values) {
            // The braces make a list of one argument, also when the value is an array itself: the
            // array [] is sent as [[]] and not as a call without arguments.
            const auto echoed = invoke(c, "Echo", {value});
            // Cut to 80 characters, or the mebibyte string would fill the failure message.
            const QString what = compact(value).left(80);
            QVERIFY2(echoed->succeeded(), qPrintable(what + ": " + echoed->error));
            QVERIFY2(echoed->value == value, qPrintable(what + " came back as " + compact(echoed->value).left(80)));
        }
    }

    // Results, void methods and the server's error texts: a hub error carries its message, anything else
    // the server's generic text; the connection serves on after each.
    void answersInvocationsAndErrors_data() { addServerRows(); }
    void answersInvocationsAndErrors()
    {
        HubConnection *c = connectedRow();
        QVERIFY(c);
        struct Case {
            const char *method;
            QJsonArray arguments;
            QJsonValue result;
            QString error;
        };
        // An empty error text marks a call that must succeed, and only then is the result
        // compared. The wording tells how far a failed call got: "An unexpected error occurred
        // invoking" means that the method ran and threw, "Failed to invoke" that it was never
        // entered. The three bad calls of Add (a fraction for an integer, a string for a number,
        // one argument too few) all get the same text, which does not say what was wrong with the
        // arguments.
        const Case cases[] = {
            {"Add", {2, 3}, 5, {}},
            {"Nothing", {}, QJsonValue::Null, {}},
            {"FailWith", {"Question 3 has been shown already."}, {},
             "An unexpected error occurred invoking 'FailWith' on the server. HubException: Question 3 has been "
             "shown already."},
            {"Crash", {}, {}, "An unexpected error occurred invoking 'Crash' on the server."},
            {"NoSuchMethod", {1}, {},
             "Failed to invoke 'NoSuchMethod' due to an error on the server. HubException: Method does not exist."},
            {"Add", {1.5, 2}, {}, "Failed to invoke 'Add' due to an error on the server."},
            {"Add", {"1", 2}, {}, "Failed to invoke 'Add' due to an error on the server."},
            {"Add", {1}, {}, "Failed to invoke 'Add' due to an error on the server."},
            {"Restricted", {}, {}, "Failed to invoke 'Restricted' because user is unauthorized"},
        };
        for (const Case &k : cases) {
            const auto outcome = invoke(c, k.method, k.arguments);
            const QString what = QString::fromLatin1(k.method) + compact(k.arguments);
            QVERIFY2(outcome->done, qPrintable(what + " never completed"));
            if (k.error.isEmpty()) {
                QVERIFY2(outcome->succeeded(), qPrintable(what + ": " + outcome->error));
                // A void method completes with a null result.
                QVERIFY2(outcome->value == k.result, qPrintable(what + " gave " + compact(outcome->value)));
            } else {
                // The kind sets an error that the hub answered with apart from a lost connection
                // or a failed send, whose text could not be compared like this.
                QCOMPARE(outcome->kind, QStringLiteral("hub"));
                QCOMPARE(outcome->error, k.error);
            }
            // An error must complete only its own invocation. The echo would fail if the server
            // had closed the connection over it.
            QVERIFY2(invoke(c, "Echo", {7})->succeeded(), qPrintable("no echo after " + what));
        }
    }

    void deliversMessagesOfAnyArity_data() { addServerRows(); }
    void deliversMessagesOfAnyArity()
    {
        HubConnection *c = connectedRow();
        QVERIFY(c);
        QList<QPair<QString, QJsonArray>> received;
        for (const char *name : {"zero", "one", "Several"}) {
            // The handlers go in before the call, since the server sends the messages while it
            // runs the method. Each handler copies the name's pointer, which stays good because it
            // points to a string literal.
            c->on(QString::fromLatin1(name), [&received, name](const QJsonArray &arguments) {
                received.append({QString::fromLatin1(name), arguments});
            });
        }
        QVERIFY(invoke(c, "SendArguments")->succeeded());
        // The count comes first because the lines below index the list; with fewer messages the
        // test ends here instead of reading past the end.
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(received.at(0).first, QStringLiteral("zero"));
        QCOMPARE(received.at(0).second, QJsonArray());
        QCOMPARE(received.at(1).second, QJsonArray{"a"});
        QCOMPARE(received.at(2).first, QStringLiteral("Several"));
        // The extra parentheses keep the macro from taking the commas between the braces as
        // separators of its own arguments.
        QCOMPARE(received.at(2).second,
                 (QJsonArray{1, "two", QJsonObject{{"three", 3}}, QJsonArray{4, 5}, QJsonValue::Null, true}));
    }

    // Ten thousand messages, then the completion: all of them, in order, before it.
    void deliversABurstInOrder_data() { addServerRows(); }
    void deliversABurstInOrder()
    {
        HubConnection *c = connectedRow();
        QVERIFY(c);
        constexpr int Count = 10000;
        QList<int> seen;
        seen.reserve(Count);
        // A message whose argument is not a number is stored as -1. The plain default of 0 would
        // let such a message pass for the first of the burst.
        c->on("burst", [&seen](const QJsonArray &arguments) { seen.append(arguments.at(0).toInt(-1)); });
        // Given two minutes instead of the usual 20 s, because the completion comes only behind
        // all the messages.
        const auto outcome = invoke(c, "Burst", {Count}, 120000);
        QVERIFY2(outcome->succeeded(), qPrintable(outcome->error));
        QCOMPARE(outcome->value.toInt(), Count);
        // Compared at once, without a retrying wait: a message that came after the completion
        // would be missing here, and that is just what this test has to catch.
        QCOMPARE(seen.size(), Count);
        for (int i = 0; i < Count; ++i)
            QVERIFY2(seen.at(i) == i, qPrintable(QStringLiteral("message %1 was %2").arg(i).arg(seen.at(i))));
    }

    // Idle for twice the client time-out of the server and the server time-out of the client: both sides'
    // pings keep the connection.
    void keepAliveHoldsAnIdleConnection_data() { addServerRows(); }
    void keepAliveHoldsAnIdleConnection()
    {
        HubConnection *c = connectedRow();
        QVERIFY(c);
        QSignalSpy closed(c, &HubConnection::closed);
        const QString before = c->connectionId();
        // Taking the larger of the two time-outs makes the wait outlast both, whichever side would
        // give up first. Nothing is sent by the test meanwhile, so only the pings can keep the
        // connection.
        QTest::qWait(int(2 * std::max(qint64(ClientServerTimeout.count()), qint64(ServerTimings.clientTimeoutMs))));
        QCOMPARE(closed.count(), 0);
        QCOMPARE(c->state(), HubConnection::State::Connected);
        // The same id as before the wait shows that this is still the first connection and not a
        // new one in its place.
        QCOMPARE(c->connectionId(), before);
        const auto echoed = invoke(c, "Echo", {"still here"});
        QVERIFY2(echoed->succeeded(), qPrintable(echoed->error));
    }

    // A client that stops pinging is closed by the server after its client time-out, with an error and leave
    // to come back.
    // Long polling has no client time-out: the polls themselves show that the client is there.
    void serverClosesASilentClient_data()
    {
        addServerRows(TransportType::WebSockets | TransportType::ServerSentEvents);
    }
    void serverClosesASilentClient()
    {
        QFETCH(Kind, kind);
        QFETCH(TransportType, transport);
        PeerProcess &peer = server(kind);
        // These calls override what builder() has set. With 60 s for both, the client neither
        // pings during the test nor gives up on the server, which leaves the server's time-out as
        // the one thing that can end the connection. The single wait of 0 ms allows one attempt to
        // come back, made at once.
        HubConnection *c = connected(builder(peer, transport, peer.token())
                                         .withKeepAliveInterval(60s)
                                         .withServerTimeout(60s)
                                         .withAutomaticReconnect({0ms}));
        QVERIFY(c);
        QSignalSpy reconnecting(c, &HubConnection::reconnecting);
        QSignalSpy reconnected(c, &HubConnection::reconnected);
        QSignalSpy closed(c, &HubConnection::closed);
        // Four times the time-out leaves the server room to notice the silence and the Close room
        // to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(reconnecting.count(), 1, 4 * ServerTimings.clientTimeoutMs);
        QCOMPARE(reconnecting.at(0).at(0).toString(),
                 QStringLiteral("Server returned an error on close: Connection closed with an error."));
        QTRY_COMPARE_WITH_TIMEOUT(reconnected.count(), 1, 10000);
        // The closed signal is for an end without return; a connection that comes back must not
        // emit it on the way.
        QCOMPARE(closed.count(), 0);
    }

    // The server ends a connection: with or without an error, with or without leave to reconnect.
    void followsTheServersClose_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<TransportType>("transport");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("reconnects");
        QTest::addColumn<QString>("error");
        const QString errorClose = QStringLiteral("Server returned an error on close: Connection closed with an error.");
        for (Kind kind : {Kind::AspNetCore, Kind::OurServerEnd}) {
            for (TransportType t :
                 {TransportType::WebSockets, TransportType::ServerSentEvents, TransportType::LongPolling}) {
                const QByteArray row =
                    (PeerProcess::kindName(kind) + QLatin1Char('/') + qv::signalr::transportName(t)).toLatin1();
                // The word in "how" is passed to the hub's CloseMe method. Only "refuse" is not:
                // it becomes a query on the connection's URL, as that Close has to come before any
                // method can be called.
                QTest::addRow("%s/plain", row.data()) << kind << t << "plain" << false << QString();
                QTest::addRow("%s/may reconnect", row.data()) << kind << t << "reconnect" << true << QString();
                QTest::addRow("%s/error, may reconnect", row.data())
                    << kind << t << "error-reconnect" << true << errorClose;
                QTest::addRow("%s/refused on connect", row.data())
                    << kind << t << "refuse" << false << errorClose + " HubException: Refused on connect.";
            }
        }
    }
    void followsTheServersClose()
    {
        QFETCH(Kind, kind);
        QFETCH(TransportType, transport);
        QFETCH(QString, how);
        QFETCH(bool, reconnects);
        QFETCH(QString, error);
        PeerProcess &peer = server(kind);
        const bool refuse = how == QLatin1String("refuse");
        HubConnection *c = keep(builder(peer, transport, peer.token(), refuse ? "refuse=1" : QString())
                                    .withAutomaticReconnect({0ms})
                                    .build());
        // The spies are set before the start, because a refused connection may be closed before
        // the test runs on.
        QSignalSpy reconnecting(c, &HubConnection::reconnecting);
        QSignalSpy reconnected(c, &HubConnection::reconnected);
        QSignalSpy closed(c, &HubConnection::closed);
        auto started = watchTask(c->start());
        QTRY_VERIFY_WITH_TIMEOUT(started->done, 20000);
        // A refusal may show in two ways, depending on whether the Close arrives together with the
        // handshake's answer or after it. In the second case the start succeeds and the test goes
        // on to the checks for a final close below.
        if (refuse && !started->succeeded()) {
            // The Close came with the handshake's answer: the start fails with the server's reason.
            QCOMPARE(started->error, error);
            // Time for a wrong reconnect to show: with a wait of 0 ms it would begin well within
            // these 200 ms.
            QTest::qWait(200);
            QCOMPARE(reconnecting.count(), 0);
            QCOMPARE(c->state(), HubConnection::State::Disconnected);
            return;
        }
        QVERIFY2(started->succeeded(), qPrintable(started->error));
        if (!refuse) {
            // It may fail: the server can end the connection before it answers the send.
            auto sent = watchTask(c->send("CloseMe", {how}));
            QTRY_VERIFY_WITH_TIMEOUT(sent->done, 10000);
        }
        // The first argument of both signals is the server's error text, empty for a close without
        // one. A final close must skip the reconnecting signal altogether, although the client has
        // a reconnect wait to use.
        if (reconnects) {
            QTRY_COMPARE_WITH_TIMEOUT(reconnecting.count(), 1, 10000);
            QCOMPARE(reconnecting.at(0).at(0).toString(), error);
            QTRY_COMPARE_WITH_TIMEOUT(reconnected.count(), 1, 10000);
            QVERIFY(invoke(c, "Echo", {1})->succeeded());
            QCOMPARE(closed.count(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
            QCOMPARE(closed.at(0).at(0).toString(), error);
            QCOMPARE(reconnecting.count(), 0);
            QCOMPARE(c->state(), HubConnection::State::Disconnected);
        }
    }

    // A token that is not the server's, or has expired, is refused at negotiate; a method whose policy the
    // token's user does not meet is refused at the hub, and served for a user who meets it.
    void checksTheToken_data() { addServerRows(); }
    void checksTheToken()
    {
        QFETCH(Kind, kind);
        QFETCH(TransportType, transport);
        PeerProcess &peer = server(kind);
        PeerProcess::TokenRequest otherKey;
        otherKey.wrongKey = true;
        PeerProcess::TokenRequest expired;
        // Expired a minute ago, so the row passes only if the server allows less than a minute of
        // leeway between clocks.
        expired.lifetimeSeconds = -60;
        const QString refused[] = {peer.token(otherKey), peer.token(expired), QStringLiteral("not-a-token")};
        for (const QString &token : refused) {
            QVERIFY(!token.isEmpty());
            HubConnection *c = keep(builder(peer, transport, token).build());
            auto started = watchTask(c->start());
            QTRY_VERIFY_WITH_TIMEOUT(started->done, 20000);
            // The kind and the 401 show that the refusal came with the negotiation, before any
            // transport was opened.
            QCOMPARE(started->kind, QStringLiteral("negotiate"));
            QCOMPARE(started->statusCode, 401);
            QCOMPARE(c->state(), HubConnection::State::Disconnected);
        }
        PeerProcess::TokenRequest asHost;
        // The counterpart to answersInvocationsAndErrors, where the default token's user is turned
        // away from the same method.
        asHost.role = QStringLiteral("host");
        HubConnection *host = connected(builder(peer, transport, peer.token(asHost)));
        QVERIFY(host);
        const auto allowed = invoke(host, "Restricted");
        QVERIFY2(allowed->succeeded(), qPrintable(allowed->error));
        QCOMPARE(allowed->value.toString(), QStringLiteral("ok"));
    }

    // Every connection attempt asks the supplier again, and negotiates with what it gave.
    void asksForATokenOnEveryAttempt_data() { addServerRows(); }
    void asksForATokenOnEveryAttempt()
    {
        QFETCH(Kind, kind);
        QFETCH(TransportType, transport);
        PeerProcess &peer = server(kind);
        QStringList given;
        // Two tokens with ids of their own, so that the server's log can tell which attempt
        // brought which.
        const QString first = peer.token();
        const QString second = peer.token();
        HubConnection *c = keep(HubConnectionBuilder(peer.hubUrl(ProtocolHub), m_network)
                                    .withTransports(transport)
                                    .withAccessTokenSupplier([&given, first, second]() -> QCoro::Task<QString> {
                                        // The list doubles as the counter: it is empty on the
                                        // first call, which gives the first token, and any later
                                        // call gives the second.
                                        given << (given.isEmpty() ? first : second);
                                        co_return given.constLast();
                                    })
                                    .withKeepAliveInterval(ClientKeepAlive)
                                    .withServerTimeout(ClientServerTimeout)
                                    .withAutomaticReconnect({0ms})
                                    .build());
        peer.clearNegotiations();
        QSignalSpy reconnected(c, &HubConnection::reconnected);
        auto started = watchTask(c->start());
        QTRY_VERIFY_WITH_TIMEOUT(started->done, 20000);
        QVERIFY2(started->succeeded(), qPrintable(started->error));
        auto sent = watchTask(c->send("CloseMe", {"reconnect"}));
        QTRY_COMPARE_WITH_TIMEOUT(reconnected.count(), 1, 10000);
        // One call for the start and one for the reconnect. A client that kept its first token
        // would stop at one, and a client that asked more than once per attempt would go past two.
        QCOMPARE(given.size(), 2);
        const QJsonArray negotiations = peer.negotiations();
        QCOMPARE(negotiations.size(), 2);
        QCOMPARE(negotiations.at(0).toObject().value("jti").toString(), qv::test::TestTokens::idOf(first));
        QCOMPARE(negotiations.at(1).toObject().value("jti").toString(), qv::test::TestTokens::idOf(second));
        QVERIFY(invoke(c, "Echo", {2})->succeeded());
    }

    // How a long-polling connection ends as its polls see it: a poll answered 204 tells the client, also the
    // poll that was already on its way when the connection ended, and only after that is the id unknown
    // (404). The official .NET client logs a 404 on a poll as an error.
    void longPollingEndsWithA204_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("serverCloses");
        for (Kind kind : {Kind::AspNetCore, Kind::OurServerEnd}) {
            const QByteArray name = PeerProcess::kindName(kind).toLatin1();
            QTest::addRow("%s/the client's Close between polls", name.data()) << kind << false;
            QTest::addRow("%s/the server's close during a poll", name.data()) << kind << true;
        }
    }
    // Plays the client by hand with single HTTP requests, since HubConnection does not show the
    // status of its polls.
    void longPollingEndsWithA204()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, serverCloses);
        PeerProcess &peer = server(kind);
        const QString token = peer.token();
        const PeerProcess::Answer negotiated = answerOf(pollingRequest(peer, token, "POST", {}));
        QCOMPARE(negotiated.status, 200);
        const QString id = negotiated.json()[QStringLiteral("connectionToken")].toString();
        QVERIFY(!id.isEmpty());
        // This poll is answered at once and with nothing to read; the handshake may be sent only
        // after it.
        QCOMPARE(answerOf(pollingRequest(peer, token, "GET", id)).status, 200); // starts the connection
        const QByteArray handshake = record(R"({"protocol":"json","version":1})");
        QCOMPARE(answerOf(pollingRequest(peer, token, "POST", id, handshake)).status, 200);
        // The empty object is the server's consent to the handshake; a refusal would carry an
        // error in it. Taking it here keeps it out of the records collected below.
        QCOMPARE(answerOf(pollingRequest(peer, token, "GET", id)).body, QByteArray("{}\x1e"));

        QNetworkReply *poll = nullptr;
        if (serverCloses) {
            // The Close may go out with the poll that waits or with the next: either way the poll after it
            // has the 204.
            poll = pollingRequest(peer, token, "GET", id);
            // Lets the event loop send the poll and gives it time to reach the server, so that the
            // close finds it waiting there.
            QTest::qWait(100);
            const QByteArray closeMe =
                record(R"({"type":1,"invocationId":"0","target":"CloseMe","arguments":["reconnect"]})");
            QCOMPARE(answerOf(pollingRequest(peer, token, "POST", id, closeMe)).status, 200);
        } else {
            QCOMPARE(answerOf(pollingRequest(peer, token, "POST", id, record(R"({"type":7})"))).status, 200);
        }
        QByteArray records;
        PeerProcess::Answer answer;
        for (int polls = 0; polls < 10; ++polls) {
            // The first round takes the poll that is already under way, if there is one, and
            // exchange clears the pointer so that the reply is not used twice; later rounds send a
            // new poll. Polls with records are answered 200 and lead to another round, any other
            // status ends the loop, and the limit of ten stops a server that never ends the
            // connection.
            answer = answerOf(poll ? std::exchange(poll, nullptr) : pollingRequest(peer, token, "GET", id));
            if (answer.status != 200)
                break;
            records += answer.body;
        }
        QCOMPARE(answer.status, 204);
        // Only a close by the server has to be announced with a Close record. When the client has
        // sent its own, the 204 is enough.
        if (serverCloses)
            QVERIFY2(records.contains(R"("type":7)"), records.constData());
        QCOMPARE(answerOf(pollingRequest(peer, token, "GET", id)).status, 404);
    }

    // The server process dies mid-connection and comes back on the same port: the client retries on the
    // program's schedule and serves again.
    void reconnectsAfterTheServerRestarts_data() { addServerRows(); }
    void reconnectsAfterTheServerRestarts()
    {
        QFETCH(Kind, kind);
        QFETCH(TransportType, transport);
        // A server of this row's own, as killing a shared one would break the rows that follow.
        PeerProcess peer(kind, ServerTimings);
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        const QString token = peer.token(); // the same signing key after the restart: still valid
        // Taken from the program's default options rather than written out here, so the test
        // follows when the schedule changes.
        const QList<std::chrono::milliseconds> waits = qv::HostHubOptions().reconnectWaits;
        QElapsedTimer clock;
        QList<qint64> attempts; // ms since the loss, one per token asked for
        HubConnection *c = keep(HubConnectionBuilder(peer.hubUrl(ProtocolHub), m_network)
                                    .withTransports(transport)
                                    .withAccessTokenSupplier([&]() -> QCoro::Task<QString> {
                                        // The clock is not valid until the server has been killed,
                                        // so the token asked for by the first start is not counted
                                        // as an attempt.
                                        if (clock.isValid())
                                            attempts << clock.elapsed();
                                        co_return token;
                                    })
                                    .withKeepAliveInterval(ClientKeepAlive)
                                    .withServerTimeout(ClientServerTimeout)
                                    .withAutomaticReconnect(waits)
                                    .build());
        QSignalSpy reconnecting(c, &HubConnection::reconnecting);
        QSignalSpy reconnected(c, &HubConnection::reconnected);
        QSignalSpy closed(c, &HubConnection::closed);
        auto started = watchTask(c->start());
        QTRY_VERIFY_WITH_TIMEOUT(started->done, 20000);
        QVERIFY2(started->succeeded(), qPrintable(started->error));
        // Noted while the server runs, because the client goes on calling the URL it was built
        // with and the restarted server has to listen at that same port.
        const quint16 port = peer.port();

        peer.kill();
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(reconnecting.count(), 1, 10000);
        // The first attempt goes at once and finds nobody; the server is back before the next.
        QTRY_VERIFY_WITH_TIMEOUT(!attempts.isEmpty(), 5000);
        // Lets the first attempt run into the missing server before the restart; otherwise it
        // could succeed and no later wait would be tested.
        QTest::qWait(200);
        QVERIFY2(peer.start(port), qPrintable(peer.error()));
        QTRY_COMPARE_WITH_TIMEOUT(reconnected.count(), 1, 30000);
        QCOMPARE(closed.count(), 0);
        QVERIFY2(attempts.size() >= 2, qPrintable(QString::number(attempts.size())));
        // The waits add up, since each begins after the attempt before it has failed. With waits
        // of 0, 2 and 10 s, for example, the attempts may come no earlier than 0, 2 and 12 s.
        // There is no upper limit, because the failed attempts take time of their own.
        qint64 scheduled = 0;
        for (qsizetype i = 0; i < attempts.size(); ++i) {
            scheduled += waits.at(i).count();
            QVERIFY2(attempts.at(i) >= scheduled,
                     qPrintable(QStringLiteral("attempt %1 at %2 ms, before its wait of %3 ms")
                                    .arg(i + 1)
                                    .arg(attempts.at(i))
                                    .arg(scheduled)));
        }
        const auto echoed = invoke(c, "Echo", {"back"});
        QVERIFY2(echoed->succeeded(), qPrintable(echoed->error));
        QCOMPARE(c->transportType(), std::optional<TransportType>(transport));
    }
};

// Gives the tests an event loop without any GUI, which the network access and the waits need. The
// moc include follows because a Q_OBJECT class defined in a .cpp file needs its generated code
// compiled in with it.
QTEST_GUILESS_MAIN(TstSignalrConformance)
#include "tst_signalrconformance.moc"
