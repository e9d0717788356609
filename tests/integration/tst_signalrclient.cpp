// The hub client against scripted raw peers: wire conformance, hostile input, keep-alive, reconnection.
#include "live/signalr/hubconnection.h"
#include "live/signalr/hubconnectionbuilder.h"
#include "live/signalr/transporttype.h"
#include "support/signalrscriptedserver.h"
#include "support/signalrtaskwatch.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;
using qv::HttpRequest;
using qv::HttpResponse;
using qv::SignalrScriptedServer;
using qv::watchTask;
using qv::signalr::HubConnection;
using qv::signalr::HubConnectionBuilder;
using qv::signalr::TransportType;
using qv::signalr::TransportTypes;
using Transport = SignalrScriptedServer::Transport;

// Makes the enum known to Qt's meta-type system, through which the test data columns store and
// fetch their values.
Q_DECLARE_METATYPE(Transport)

namespace {

// What a pending invocation reports when the connection ends without an error of its own. If the
// connection ends with an error, the invocation reports that text instead.
const QString InvocationCanceled =
    QStringLiteral("Invocation canceled due to the underlying connection being closed.");

// Transport::None also falls into the default and gives WebSockets, so callers must deal with None
// first, as fallsBackToTheNextTransport does by returning early.
TransportType clientType(Transport t)
{
    switch (t) {
    case Transport::ServerSentEvents:
        return TransportType::ServerSentEvents;
    case Transport::LongPolling:
        return TransportType::LongPolling;
    default:
        return TransportType::WebSockets;
    }
}

// Builds a type 1 record, a call in the hub protocol. With an id the receiver owes a completion
// that carries the same id; without one it must send no answer at all.
QJsonObject invocation(const QString &target, const QJsonArray &args, const QString &id = {})
{
    QJsonObject o{
        {QStringLiteral("type"), 1}, {QStringLiteral("target"), target}, {QStringLiteral("arguments"), args}};
    if (!id.isEmpty())
        o.insert(QStringLiteral("invocationId"), id);
    return o;
}

// The byte 0x1e ends a record. Text sent without it counts as the beginning of a record, and the
// client goes on waiting for the rest.
QString recordText(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QChar(0x1e);
}

} // namespace

// Each test plays the server by script: it sets the server's switches and answers, starts a
// connection, then compares what both ends saw. watchTask() turns a coroutine into an object whose
// done, kind, error and value can be polled. The QTRY_ macros keep the event loop running while
// they wait, which the connection needs to make progress; a plain blocking wait would stall it.
// Handlers capture locals by reference, so these are declared before the connection or outlive its
// use.
class TstSignalrClient : public QObject {
    Q_OBJECT

private:
    // Made anew for each test and handed to the builder as a raw pointer. Null means that it is
    // already deleted.
    QNetworkAccessManager *m_network = nullptr;

    // build() returns a connection that the caller owns. A test may set an option again on the
    // returned builder, and the later call wins: handshake() shortens the time-out set here in
    // that way.
    HubConnectionBuilder builder(const SignalrScriptedServer &server,
                                 TransportTypes transports = qv::signalr::AllTransports)
    {
        return HubConnectionBuilder(server.hubUrl(), m_network)
            .withTransports(transports)
            .withHandshakeTimeout(5s);
    }

    // Starts and waits; the caller checks QTest::currentTestFailed().
    void startConnected(HubConnection *c)
    {
        // A failed check in here leaves this helper and not the test that called it, so without a
        // look at the failed flag the test would run on with a connection that is not up.
        auto started = watchTask(c->start());
        QTRY_VERIFY(started->done);
        QVERIFY2(started->succeeded(), qPrintable(started->error));
        QCOMPARE(c->state(), HubConnection::State::Connected);
    }

    // For behaviour that must be the same whichever transport carries the records. Where one
    // transport differs, the test branches on it.
    static void addTransportColumn()
    {
        QTest::addColumn<Transport>("transport");
        QTest::newRow("WebSockets") << Transport::WebSockets;
        QTest::newRow("ServerSentEvents") << Transport::ServerSentEvents;
        QTest::newRow("LongPolling") << Transport::LongPolling;
    }

private slots:
    void init() { m_network = new QNetworkAccessManager(this); }
    void cleanup()
    {
        // stopsAfterTheNetworkManagerIsGone deletes the manager itself and sets the pointer to
        // null; deleting null does nothing, so that test ends here without harm.
        delete m_network;
        m_network = nullptr;
    }

    // The supplier numbers its tokens, which shows how often it is asked: secret-1 serves both the
    // negotiation and the upgrade of the first start, secret-2 appears with the second. One token
    // is fetched for each start, not for each request.
    void negotiatesWithAFreshTokenInTheHeaderOnly()
    {
        SignalrScriptedServer server;
        int calls = 0;
        QUrl hub = server.hubUrl();
        // The application's own query has to survive next to the parameters the client adds, and
        // the encoded space must come out as a single space on the server.
        hub.setQuery(QStringLiteral("tenant=a%20b"));
        std::unique_ptr<HubConnection> c(HubConnectionBuilder(hub, m_network)
                                             .withTransports(TransportType::WebSockets)
                                             .withAccessTokenSupplier([&calls]() -> QCoro::Task<QString> {
                                                 co_return QStringLiteral("secret-%1").arg(++calls);
                                             })
                                             .build());
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // value(0) gives an empty request if none was made, so a missing one fails the comparisons
        // below instead of reading past the end of the list.
        const HttpRequest negotiate = server.requestsTo("POST", QStringLiteral("/negotiate")).value(0);
        // The suffix goes onto the path, in front of the query, and not onto the end of the whole
        // address.
        QCOMPARE(negotiate.path(), QStringLiteral("/hub/negotiate"));
        QCOMPARE(negotiate.queryValue(QStringLiteral("negotiateVersion")), QStringLiteral("1"));
        QCOMPARE(negotiate.queryValue(QStringLiteral("tenant")), QStringLiteral("a b"));
        QCOMPARE(negotiate.header("authorization"), QByteArray("Bearer secret-1"));
        QCOMPARE(negotiate.header("x-requested-with"), QByteArray("XMLHttpRequest"));
        const HttpRequest upgrade = server.requestsTo("GET").value(0);
        QVERIFY(upgrade.isWebSocketUpgrade());
        QCOMPARE(upgrade.header("authorization"), QByteArray("Bearer secret-1"));
        // The secret-like connection token travels as the id parameter, while the connection id is
        // what the application gets to see through connectionId().
        QCOMPARE(upgrade.queryValue(QStringLiteral("id")), server.lastConnectionToken());
        QCOMPARE(upgrade.queryValue(QStringLiteral("tenant")), QStringLiteral("a b"));
        QCOMPARE(c->connectionId(), server.lastConnectionId());
        QCOMPARE(server.transport(), Transport::WebSockets);

        // The same object is stopped and started again, so a connection must be reusable after a
        // stop.
        auto stopped = watchTask(c->stop());
        QTRY_VERIFY(stopped->done);
        startConnected(c.get());
        QCOMPARE(server.requestsTo("POST", QStringLiteral("/negotiate")).value(1).header("authorization"),
                 QByteArray("Bearer secret-2"));
        // Covers the requests of both starts: the tokens belong in the header, since addresses
        // tend to end up in logs.
        for (const HttpRequest &r : std::as_const(server.requests))
            QVERIFY2(!r.target.contains("secret"), r.target.constData());
    }

    void usesTheConnectionTokenAsId_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<Transport>("transport");
        // Two negotiation versions with three transports each make six rows.
        for (int version : {0, 1}) {
            for (Transport t : {Transport::WebSockets, Transport::ServerSentEvents, Transport::LongPolling}) {
                QTest::addRow("v%d %d", version, int(t)) << version << t;
            }
        }
    }

    // A version 0 answer has just a connection id, so conn-0 is used as the id. Version 1 adds a
    // separate token, here token+0/=, whose plus sign, slash and equals sign show whether the
    // client encodes it: a bare plus could be read back as a space.
    void usesTheConnectionTokenAsId()
    {
        QFETCH(int, version);
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        server.negotiateVersion = version;
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport)).build());
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // A send and a stop come before the check so that the requests they cause are looked at as
        // well, not just the one that opened the transport.
        auto sent = watchTask(c->send(QStringLiteral("Note")));
        QTRY_VERIFY(sent->done);
        QVERIFY2(sent->succeeded(), qPrintable(sent->error));
        auto stopped = watchTask(c->stop());
        QTRY_VERIFY(stopped->done);
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
        const QString expected = version == 0 ? QStringLiteral("conn-0") : QStringLiteral("token+0/=");
        int transportRequests = 0;
        for (const HttpRequest &r : std::as_const(server.requests)) {
            // The negotiation is what hands out the id, so it cannot carry one yet.
            if (r.path().endsWith(QLatin1String("/negotiate")))
                continue;
            ++transportRequests;
            QCOMPARE(r.queryValue(QStringLiteral("id")), expected);
        }
        // Without this the loop would also pass if no transport request had been made.
        QVERIFY(transportRequests >= 1);
    }

    // The kind separates two sorts of failure: negotiate means that the HTTP status itself was an
    // error, and comes with that status; signalr means that the answer arrived but could not be
    // used.
    void failsStartOnNegotiationAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("kind");
        QTest::newRow("error answer")
            << 200 << QByteArray(R"({"error":"The client requested a non-integer protocol version."})")
            << "The client requested a non-integer protocol version."
            << "signalr";
        QTest::newRow("401")
            << 401 << QByteArray()
            << "Failed to complete negotiation with the server: Unauthorized: Status code '401'"
            << "negotiate";
        // A body, where there is one, takes the place of the reason phrase: boom here, against
        // Unauthorized in the row above, whose body is empty.
        QTest::newRow("500 with text")
            << 500 << QByteArray("boom")
            << "Failed to complete negotiation with the server: boom: Status code '500'"
            << "negotiate";
        // The words after the colon are the error text of Qt's JSON parser.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>")
                                  << "Invalid negotiation response: illegal value"
                                  << "signalr";
        QTest::newRow("legacy server")
            << 200 << QByteArray(R"({"ProtocolVersion":"1.5","ConnectionId":"x"})")
            << "The server speaks the legacy SignalR protocol, which this client does not support."
            << "signalr";
        // Neither offer can be used: the event stream is offered for binary data, while this
        // client speaks the JSON protocol as text, and the other name is unknown. An unknown name
        // must be passed over, not treated as a broken answer.
        QTest::newRow("no transport in common")
            << 200
            << QByteArray(
                   R"({"negotiateVersion":1,"connectionId":"a","connectionToken":"b","availableTransports":[)"
                   R"({"transport":"ServerSentEvents","transferFormats":["Binary"]},{"transport":"Carrier pigeon","transferFormats":["Text"]}]})")
            << "None of the transports supported by the client are supported by the server."
            << "signalr";
        // The server redirects to itself without end. Its address is not known when the row is
        // made, so the test puts it in place of %HUB%.
        QTest::newRow("endless redirects")
            << 200 << QByteArray(R"({"url":"%HUB%"})") << "Negotiate redirection limit exceeded."
            << "signalr";
    }

    void failsStartOnNegotiationAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, kind);
        SignalrScriptedServer server;
        body.replace("%HUB%", server.hubUrl().toString().toUtf8());
        // The content type follows the body: an opening brace makes it JSON, anything else plain
        // text.
        server.negotiate = [&](const HttpRequest &) {
            return HttpResponse::text(body, status, body.startsWith('{') ? "application/json" : "text/plain");
        };
        // Reconnection is switched on so that a failed start which wrongly went into the retry
        // loop would show up below.
        std::unique_ptr<HubConnection> c(builder(server).withAutomaticReconnect({0ms}).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        auto started = watchTask(c->start());
        QTRY_VERIFY(started->done);
        QCOMPARE(started->kind, kind);
        QCOMPARE(started->error, error);
        if (kind == QLatin1String("negotiate"))
            QCOMPARE(started->statusCode, status);
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
        QCOMPARE(closed.count(), 0); // a failed start is not a close, and is not retried
        // No GET means that no transport was tried after the failed negotiation.
        QCOMPARE(server.requestsTo("GET").size(), 0);
    }

    // The front server gives an address and a token. The client has to negotiate again at that
    // address, with the new token in place of the application's own.
    void followsARedirectWithItsToken()
    {
        SignalrScriptedServer front;
        SignalrScriptedServer target;
        QUrl targetHub = target.hubUrl();
        // The redirect address has a query of its own, which must stay on the requests that
        // follow.
        targetHub.setQuery(QStringLiteral("shard=7"));
        front.negotiate = [&](const HttpRequest &) {
            return HttpResponse::json(
                QJsonObject{{QStringLiteral("url"), targetHub.toString()},
                            {QStringLiteral("accessToken"), QStringLiteral("redirected")}});
        };
        std::unique_ptr<HubConnection> c(builder(front, TransportType::LongPolling)
                                             .withAccessTokenSupplier([]() -> QCoro::Task<QString> {
                                                 co_return QStringLiteral("app-token");
                                             })
                                             .build());
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // One negotiation at each server: the client follows the redirect once and does not go
        // back to the front.
        QCOMPARE(front.negotiations(), 1);
        QCOMPARE(front.requests.first().header("authorization"), QByteArray("Bearer app-token"));
        QCOMPARE(target.negotiations(), 1);
        // Goes through the negotiation and the transport requests alike, so a request that fell
        // back to app-token would be caught.
        for (const HttpRequest &r : std::as_const(target.requests)) {
            QCOMPARE(r.header("authorization"), QByteArray("Bearer redirected"));
            QCOMPARE(r.queryValue(QStringLiteral("shard")), QStringLiteral("7"));
        }
        QCOMPARE(target.transport(), Transport::LongPolling);
    }

    // An attempt needs a negotiation of its own, because a failed transport may have used up the
    // connection id. A refused WebSocket followed by a working event stream therefore makes two
    // negotiations, and three attempts make three, whether or not the last one succeeds.
    void fallsBackToTheNextTransport_data()
    {
        QTest::addColumn<QList<Transport>>("refused");
        QTest::addColumn<int>("allowed");
        QTest::addColumn<Transport>("expected");
        QTest::addColumn<int>("negotiations");
        const int all = int(qv::signalr::AllTransports.toInt());
        QTest::newRow("WebSocket refused")
            << QList<Transport>{Transport::WebSockets} << all << Transport::ServerSentEvents << 2;
        QTest::newRow("WebSocket and event stream refused")
            << QList<Transport>{Transport::WebSockets, Transport::ServerSentEvents} << all
            << Transport::LongPolling << 3;
        QTest::newRow("all refused") << QList<Transport>{Transport::WebSockets, Transport::ServerSentEvents,
                                                         Transport::LongPolling}
                                     << all << Transport::None << 3;
        // With long polling as the sole permitted transport the others are not tried first, so one
        // negotiation is enough.
        QTest::newRow("restricted to long polling")
            << QList<Transport>{} << int(TransportType::LongPolling) << Transport::LongPolling << 1;
    }

    void fallsBackToTheNextTransport()
    {
        QFETCH(QList<Transport>, refused);
        QFETCH(int, allowed);
        QFETCH(Transport, expected);
        QFETCH(int, negotiations);
        SignalrScriptedServer server;
        // Different statuses are used for the refusals, 404 for the WebSocket and 500 for the
        // others; both have to lead on to the next transport.
        for (Transport t : refused)
            server.refuse.insert(t, t == Transport::WebSockets ? 404 : 500);
        std::unique_ptr<HubConnection> c(builder(server, TransportTypes::fromInt(allowed)).build());
        auto started = watchTask(c->start());
        QTRY_VERIFY(started->done);
        QCOMPARE(server.negotiations(), negotiations);
        // The combined error lists the reason for each transport in the order tried, so the user
        // is not left with the last failure alone.
        if (expected == Transport::None) {
            QCOMPARE(started->kind, QStringLiteral("signalr"));
            QVERIFY2(started->error.startsWith("Unable to connect to the server with any of the available "
                                               "transports. WebSockets failed: "),
                     qPrintable(started->error));
            QVERIFY(started->error.contains(QLatin1String(" ServerSentEvents failed: ")));
            QVERIFY(started->error.contains(QLatin1String(" LongPolling failed: ")));
            return;
        }
        QVERIFY2(started->succeeded(), qPrintable(started->error));
        QCOMPARE(server.transport(), expected);
        // The client's own view must agree with what the server saw, and it must name the
        // transport that worked, not the first one attempted.
        QCOMPARE(c->transportType(), clientType(expected));
        // The transport that worked uses the connection of the latest negotiation.
        QCOMPARE(server.requests.last().queryValue(QStringLiteral("id")), server.lastConnectionToken());
        QCOMPARE(server.handshakeRequest, QStringLiteral(R"({"protocol":"json","version":1})"));
    }

    void givesUpOnATransportThatNeverOpens_data() { addTransportColumn(); }

    // The silent transport takes the request and does not answer it, which differs from a refusal:
    // without a time-out of its own the start would wait for ever. The 200 ms keep the test short.
    void givesUpOnATransportThatNeverOpens()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        server.silent.insert(transport);
        std::unique_ptr<HubConnection> c(
            builder(server, clientType(transport)).withRequestTimeout(200ms).build());
        auto started = watchTask(c->start());
        QTRY_VERIFY(started->done);
        QCOMPARE(started->kind, QStringLiteral("signalr"));
        const QString name = qv::signalr::transportName(clientType(transport));
        QVERIFY2(started->error.contains(name + QStringLiteral(" failed: ")), qPrintable(started->error));
        if (transport != Transport::LongPolling) // a poll may also end by its own transfer time-out
            QVERIFY2(started->error.endsWith(QLatin1String("The transport did not open in time.")),
                     qPrintable(started->error));
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
    }

    void handshake_data()
    {
        QTest::addColumn<QVariant>("answer"); // invalid: no answer
        QTest::addColumn<QString>("error");   // empty: connects
        // The record behind the handshake answer arrives in the same frame. Whatever follows the
        // first 0x1e must be passed on to the message reader, or the call with argument 7 would be
        // lost.
        QTest::newRow("accepted with records in the same frame")
            << QVariant(QStringLiteral("{}\x1e") + recordText(invocation(QStringLiteral("hello"), {7})))
            << QString();
        QTest::newRow("refused") << QVariant(QStringLiteral(
                                        "{\"error\":\"The protocol 'json' is not supported.\"}\x1e"))
                                 << "Server returned handshake error: The protocol 'json' is not supported.";
        // An invalid QVariant becomes an empty optional below, which makes the server stay silent.
        QTest::newRow("no answer") << QVariant() << "The server did not answer the handshake in time.";
        // A ping is a well-formed record, but not an answer to the handshake, so taking it for
        // success would hide a server that is out of step.
        QTest::newRow("a message instead") << QVariant(QStringLiteral("{\"type\":6}\x1e"))
                                           << "Expected a handshake response from the server.";
        QTest::newRow("garbage") << QVariant(QStringLiteral("nonsense\x1e"))
                                 << "Error parsing handshake response: Invalid hub message: illegal value";
    }

    void handshake()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, error);
        SignalrScriptedServer server;
        server.handshakeAnswer = answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt;
        std::unique_ptr<HubConnection> c(
            builder(server, TransportType::WebSockets)
                .withHandshakeTimeout(answer.isValid() ? 10000ms : 100ms) // short only where it is waited for
                .build());
        QJsonArray hello;
        // Registered before the start, because in the first row the call comes along with the
        // handshake answer. The name differs in case from the target that is sent, so method names
        // have to match without regard to case.
        c->on(QStringLiteral("Hello"), [&](const QJsonArray &args) { hello = args; });
        auto started = watchTask(c->start());
        QTRY_VERIFY(started->done);
        // Holds for the failing rows too: the client asks for the JSON protocol before it judges
        // any answer.
        QCOMPARE(server.handshakeRequest, QStringLiteral(R"({"protocol":"json","version":1})"));
        if (error.isEmpty()) {
            QVERIFY2(started->succeeded(), qPrintable(started->error));
            QTRY_COMPARE(hello, QJsonArray{7});
            return;
        }
        QCOMPARE(started->error, error);
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
        QTRY_VERIFY(!server.isClientConnected()); // the transport is closed, not left open
    }

    void splitsRecordsAcrossAndWithinFrames_data() { addTransportColumn(); }

    // Records and frames do not line up: one frame may hold several records, and one record may
    // span two frames. The client has to cut at 0x1e and keep the rest for later.
    void splitsRecordsAcrossAndWithinFrames()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport)).build());
        QJsonArray seen;
        c->on(QStringLiteral("msg"), [&](const QJsonArray &args) { seen.append(args.first()); });
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // Two calls come first, one with a field the client does not need, then a record of
        // unknown type and one of type 8, neither of which may disturb the connection. The last
        // record breaks off in the middle of a key.
        server.sendText(QStringLiteral(R"({"type":1,"target":"Msg","arguments":[1]})"
                                       "\x1e"
                                       R"({"type":1,"target":"msg","arguments":[2],"headers":{"a":"b"}})"
                                       "\x1e"
                                       R"({"type":99,"whatever":[1,2]})"
                                       "\x1e"
                                       R"({"type":8,"sequenceId":3})"
                                       "\x1e"
                                       R"({"type":1,"tar)"));
        // Exactly two calls so far: the unfinished record must neither be delivered nor reported
        // as broken.
        QTRY_COMPARE(seen, (QJsonArray{1, 2}));
        // The rest completes the kept part to a call of MSG with argument 3. The ping behind it
        // shows that reading goes on normally after the join.
        server.sendText(QStringLiteral(R"(get":"MSG","arguments":[3]})"
                                       "\x1e"
                                       R"({"type":6})"
                                       "\x1e"));
        QTRY_COMPARE(seen, (QJsonArray{1, 2, 3}));
        QCOMPARE(c->state(), HubConnection::State::Connected);
    }

    // The errors come in two groups. Text that is not a JSON object is reported as an invalid
    // message; a proper object with a missing or wrong field is reported as an invalid payload,
    // with the message type named where it is known.
    void closesOnAMalformedRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("error");
        QTest::newRow("not JSON") << "{\"type\":1,"
                                  << "Invalid hub message: unterminated object";
        QTest::newRow("not an object") << "[1,2]"
                                       << "Invalid hub message: not a JSON object";
        QTest::newRow("no type") << R"({"target":"x"})"
                                 << "Invalid payload.";
        QTest::newRow("invocation without target") << R"({"type":1,"arguments":[]})"
                                                   << "Invalid payload for Invocation message.";
        QTest::newRow("arguments not a list") << R"({"type":1,"target":"x","arguments":5})"
                                              << "Invalid payload for Invocation message.";
        QTest::newRow("completion without id") << R"({"type":3,"result":1})"
                                               << "Invalid payload for Completion message.";
        // The id 0 belongs to the invocation still waiting in the test, so the record would find
        // its caller. It must be rejected all the same, since a completion cannot have both a
        // result and an error.
        QTest::newRow("completion with result and error")
            << R"({"type":3,"invocationId":"0","result":1,"error":"x"})"
            << "Invalid payload for Completion message.";
        QTest::newRow("close with a numeric error") << R"({"type":7,"error":5})"
                                                    << "Invalid payload for Close message.";
    }

    // One bad record ends the whole connection, because nothing that follows it can be relied
    // upon. The invocation that was waiting ends with the same error as the connection.
    void closesOnAMalformedRecord()
    {
        QFETCH(QString, record);
        QFETCH(QString, error);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, TransportType::WebSockets).build());
        int after = 0;
        c->on(QStringLiteral("after"), [&](const QJsonArray &) { ++after; });
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // Changed after connecting, so these affect later attempts: a client that tried to connect
        // again would be turned away.
        server.handshakeAnswer.reset();
        server.negotiate = [](const HttpRequest &) { return HttpResponse::empty(500); };
        auto pending = watchTask(c->invoke(QStringLiteral("Slow")));
        // Both records go out in one piece, so the good one is already in the client's hands when
        // the bad one is found.
        server.sendText(record + QChar(0x1e) + recordText(invocation(QStringLiteral("after"), {})));
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), error);
        QTRY_VERIFY(pending->done);
        QCOMPARE(pending->kind, QStringLiteral("closed"));
        QCOMPARE(pending->error, error);
        QCOMPARE(after, 0); // nothing after the bad record is read
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
    }

    // A peer that streams without ever ending its message is dropped at 16 MiB instead of filling memory; a
    // message just under the limit still arrives.
    void dropsAServerThatNeverEndsItsMessage_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::addColumn<bool>("rawEventLine");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QString>("error");
        // The WebSocket, event and poll rows share one text, because the limit is met while
        // records are put together, after the transport has done its part.
        const QString record = QStringLiteral("The server sent a message longer than 16 MiB.");
        QTest::newRow("WebSocket frames") << Transport::WebSockets << false << 17 << record;
        QTest::newRow("events") << Transport::ServerSentEvents << false << 17 << record;
        QTest::newRow("polls") << Transport::LongPolling << false << 17 << record;
        // Here the pieces are sent raw, with no line end between them, so the event stream's own
        // line buffer grows first. That is a separate limit with a text of its own.
        QTest::newRow("one event line")
            << Transport::ServerSentEvents << true << 17 << "The server sent an event longer than 16 MiB.";
        QTest::newRow("WebSocket under the limit") << Transport::WebSockets << false << 15 << QString();
    }

    void dropsAServerThatNeverEndsItsMessage()
    {
        QFETCH(Transport, transport);
        QFETCH(bool, rawEventLine);
        QFETCH(int, pieces);
        QFETCH(QString, error);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport)).build());
        QList<QJsonArray> seen;
        c->on(QStringLiteral("m"), [&](const QJsonArray &a) { seen << a; });
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // One long string argument of an invocation that never ends, sent a mebibyte at a time.
        const QString mebibyte(1024 * 1024, QLatin1Char('x'));
        // Opens the record and its string argument. Nothing sent in the loop closes either of
        // them.
        server.sendText(QStringLiteral("{\"type\":1,\"target\":\"m\",\"arguments\":[\""));
        for (int i = 0; i < pieces; ++i) {
            if (rawEventLine)
                server.sendRaw(mebibyte.toLatin1());
            else
                server.sendText(mebibyte);
            // Gives the sockets a turn between pieces, so the data moves on in steps instead of
            // piling up until the loop is over.
            QCoreApplication::processEvents();
        }
        if (error.isEmpty()) {
            server.sendText(QStringLiteral("\"]}\x1e"));
            // Twenty seconds instead of the macro's usual five, for megabytes of data on a slow
            // machine.
            QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 20000);
            // The whole argument must arrive: 15 x 1048576 = 15728640 characters.
            QCOMPARE(seen.first().first().toString().size(), pieces * mebibyte.size());
            QCOMPARE(c->state(), HubConnection::State::Connected);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 20000);
        QCOMPARE(closed.first().first().toString(), error);
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
        // No part of the oversized call may reach the handler.
        QVERIFY(seen.isEmpty());
    }

    void invokesAndSends_data() { addTransportColumn(); }

    // Covers the calls a client can make: with a result, without one, failing, and a send that
    // expects no answer. Several are under way at once and are told apart by their ids.
    void invokesAndSends()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        connect(&server, &SignalrScriptedServer::recordReceived, &server, [&](const QJsonObject &m) {
            const QString id = m.value(QLatin1String("invocationId")).toString();
            const QString target = m.value(QLatin1String("target")).toString();
            if (target == QLatin1String("Add")) {
                // The completion for id 77 comes first, with result 0. A client that matched
                // answers by order and not by id would take it for the sum.
                const QJsonArray a = m.value(QLatin1String("arguments")).toArray();
                // An unknown id first: it is ignored.
                server.sendText(
                    recordText({{"type", 3}, {"invocationId", "77"}, {"result", 0}}) +
                    recordText({{"type", 3}, {"invocationId", id}, {"result", a[0].toInt() + a[1].toInt()}}));
            } else if (target == QLatin1String("Void")) {
                // No result field at all, which must reach the caller as undefined and not as null
                // or zero.
                server.sendRecord({{"type", 3}, {"invocationId", id}});
            } else if (target == QLatin1String("Fail")) {
                server.sendRecord(
                    {{"type", 3},
                     {"invocationId", id},
                     {"error",
                      "An unexpected error occurred invoking 'Fail' on the server. HubException: nope"}});
            }
        });
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport)).build());
        // A call before the start fails at once instead of being kept for later. It also takes no
        // id: the first call after the start still gets 0, and the server counts four calls below,
        // not five.
        auto early = watchTask(c->invoke(QStringLiteral("Add"), {1, 2}));
        QTRY_VERIFY(early->done);
        QCOMPARE(early->error,
                 QStringLiteral("Cannot send data if the connection is not in the 'Connected' State."));
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(server.handshakeRequest, QStringLiteral(R"({"protocol":"json","version":1})"));

        auto sum = watchTask(c->invoke(QStringLiteral("Add"), {1, 2}));
        auto nothing = watchTask(c->invoke(QStringLiteral("Void")));
        // A null argument has to be sent as an argument, not left out.
        auto failed = watchTask(c->invoke(QStringLiteral("Fail"), {QJsonValue::Null}));
        auto sent = watchTask(c->send(QStringLiteral("Note"), {QStringLiteral("x")}));
        // Waits for the four together, since their answers may arrive in any grouping.
        QTRY_VERIFY(sum->done && nothing->done && failed->done && sent->done);
        QCOMPARE(sum->value, QJsonValue(3));
        QVERIFY(nothing->succeeded());
        QVERIFY(nothing->value.isUndefined());
        QCOMPARE(failed->kind, QStringLiteral("hub"));
        QCOMPARE(
            failed->error,
            QStringLiteral("An unexpected error occurred invoking 'Fail' on the server. HubException: nope"));
        QVERIFY(sent->succeeded());

        // Type 1 picks out the calls and leaves aside pings and other records. Their order is the
        // order in which they were made.
        QList<QJsonObject> calls = server.receivedOfType(1);
        QCOMPARE(calls.size(), 4);
        QCOMPARE(
            calls[0],
            (QJsonObject{
                {"type", 1}, {"invocationId", "0"}, {"target", "Add"}, {"arguments", QJsonArray{1, 2}}}));
        // Ids are counted up from 0 and sent as strings.
        QCOMPARE(calls[1].value("invocationId"), QJsonValue("1"));
        QCOMPARE(calls[2].value("invocationId"), QJsonValue("2"));
        // Whole records are compared, which also shows that the send has no invocationId: with
        // one, the server would owe an answer that nobody waits for.
        QCOMPARE(calls[3], (QJsonObject{{"type", 1}, {"target", "Note"}, {"arguments", QJsonArray{"x"}}}));
        QCOMPARE(c->state(), HubConnection::State::Connected);
    }

    // Qt sends a request again when its connection closes before the answer: a send the server already took
    // would then arrive twice, and a poll sent again would leave the messages written to the lost one unread,
    // so the invocation they answer would wait for ever. Such a request fails instead.
    void asksNothingTwiceAfterALostAnswer_data()
    {
        // The WebSocket has no row, because it does not ask by separate HTTP requests that could
        // be sent again.
        QTest::addColumn<Transport>("transport");
        QTest::addColumn<bool>("losePoll");
        QTest::newRow("send, event stream") << Transport::ServerSentEvents << false;
        QTest::newRow("send, long polling") << Transport::LongPolling << false;
        QTest::newRow("poll") << Transport::LongPolling << true;
    }

    void asksNothingTwiceAfterALostAnswer()
    {
        QFETCH(Transport, transport);
        QFETCH(bool, losePoll);
        SignalrScriptedServer server;
        // Ask is answered straight away, so in the poll row its completion is what the lost answer
        // carried.
        connect(&server, &SignalrScriptedServer::recordReceived, &server, [&](const QJsonObject &m) {
            if (m.value(QLatin1String("target")) == QLatin1String("Ask"))
                server.sendRecord({{"type", 3}, {"invocationId", m.value(QLatin1String("invocationId"))}});
        });
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport)).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        if (losePoll) {
            // One poll answer is lost, and with it the completion. The server regards it as
            // delivered, so another poll could not bring it back.
            server.losePollAnswers = 1;
            auto asked = watchTask(c->invoke(QStringLiteral("Ask")));
            QTRY_VERIFY_WITH_TIMEOUT(asked->done, 10000);
            QVERIFY(!asked->succeeded());
            // The client cannot know what the lost answer held, so the whole connection closes,
            // and the waiting invocation fails with it.
            QCOMPARE(closed.count(), 1);
        } else {
            server.losePostAnswers = 1;
            auto sent = watchTask(c->send(QStringLiteral("Note"), {QStringLiteral("x")}));
            QTRY_VERIFY_WITH_TIMEOUT(sent->done, 10000);
            // The caller learns that the outcome is unknown: the server may have taken the
            // message, as it has here.
            QCOMPARE(sent->error, QStringLiteral("The connection closed before the server answered."));
        }
        // The server got the call once, so neither the client nor Qt sent it again.
        QCOMPARE(server.receivedOfType(1).size(), 1);
    }

    void answersServerInvocations_data() { addTransportColumn(); }

    // The roles are turned round: the server calls and the client answers. Any call with an id
    // must get a completion, even if no handler exists, or the server would wait for it in vain.
    void answersServerInvocations()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport)).build());
        c->onInvocation(QStringLiteral("getAnswer"),
                        [](const QJsonArray &a) { return QJsonValue(a[0].toInt() * 21); });
        // The exception must not escape into the connection's reading loop; its text becomes the
        // error of the completion.
        c->onInvocation(QStringLiteral("thrower"),
                        [](const QJsonArray &) -> QJsonValue { throw std::runtime_error("bad"); });
        int voids = 0;
        c->on(QStringLiteral("voidOne"), [&](const QJsonArray &) { ++voids; });
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // Five calls in one frame, the first four with ids. The last has none and so must not be
        // answered. The targets again differ in case from the registered names.
        server.sendText(recordText(invocation(QStringLiteral("GetAnswer"), {2}, QStringLiteral("s1"))) +
                        recordText(invocation(QStringLiteral("Unknown"), {}, QStringLiteral("s2"))) +
                        recordText(invocation(QStringLiteral("Thrower"), {}, QStringLiteral("s3"))) +
                        recordText(invocation(QStringLiteral("VoidOne"), {}, QStringLiteral("s4"))) +
                        recordText(invocation(QStringLiteral("VoidOne"), {})));
        // Two runs of the same handler: one for the call with id s4, one for the call without an
        // id.
        QTRY_COMPARE(voids, 2);
        // Four completions for five calls, in the order of the calls.
        QTRY_COMPARE(server.receivedOfType(3).size(), 4);
        const QList<QJsonObject> done = server.receivedOfType(3);
        // The argument 2 times 21 gives 42.
        QCOMPARE(done[0], (QJsonObject{{"type", 3}, {"invocationId", "s1"}, {"result", 42}}));
        // A name without a handler and, below, a handler that returns nothing get the same answer:
        // from the server's side both mean that no result came.
        QCOMPARE(
            done[1],
            (QJsonObject{{"type", 3}, {"invocationId", "s2"}, {"error", "Client didn't provide a result."}}));
        QCOMPARE(done[2], (QJsonObject{{"type", 3}, {"invocationId", "s3"}, {"error", "bad"}}));
        QCOMPARE(
            done[3],
            (QJsonObject{{"type", 3}, {"invocationId", "s4"}, {"error", "Client didn't provide a result."}}));
    }

    void keepsAlive_data() { addTransportColumn(); }

    // The interval is 40 ms and the server time-out 10 s. The long time-out keeps the quiet server
    // from being taken for dead while the pings are counted.
    void keepsAlive()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport))
                                             .withKeepAliveInterval(40ms)
                                             .withServerTimeout(10s)
                                             .build());
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        if (transport == Transport::LongPolling) {
            // Five intervals pass, long enough for pings to show if the client sent them.
            QTest::qWait(200); // long polling keeps itself alive: nothing may arrive
            QCOMPARE(server.receivedOfType(6).size(), 0);
            return;
        }
        QTRY_VERIFY(!server.received.isEmpty());
        QCOMPARE(server.received.first(), (QJsonObject{{"type", 6}})); // right after the handshake
        QTRY_VERIFY(server.receivedOfType(6).size() >= 3);             // then whenever nothing was sent
    }

    void losesASilentServer_data() { addTransportColumn(); }

    // Two halves on one connection: as long as pings come it outlives its time-out, and once they
    // stop it is closed with an error. Long polling is the exception and stays up in silence.
    void losesASilentServer()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        // Pings come far more often than the time-out, so a busy machine's stalls cannot pass for silence.
        constexpr auto timeout = 1000ms;
        std::unique_ptr<HubConnection> c(
            builder(server, clientType(transport)).withServerTimeout(timeout).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        QElapsedTimer since;
        since.start();
        // The factor of 1.5 means 1500 ms since the start, well past the 1000 ms after which a
        // silent server is given up.
        const auto longerThanTheTimeout = [&] { return since.elapsed() > 1.5 * timeout.count(); };
        if (transport == Transport::LongPolling) {
            QVERIFY(QTest::qWaitFor(longerThanTheTimeout, 30000)); // no server time-out on long polling
            QCOMPARE(closed.count(), 0);
            QCOMPARE(c->state(), HubConnection::State::Connected);
            return;
        }
        // Pings keep it alive...
        QTimer pinger;
        // Type 6 is the ping record. It has no content for the application; its arrival alone
        // restarts the client's wait.
        connect(&pinger, &QTimer::timeout, &server, [&] { server.sendRecord({{"type", 6}}); });
        pinger.start(30);
        QVERIFY(QTest::qWaitFor(longerThanTheTimeout, 30000));
        // More than a whole time-out has passed, so the pings must have been what kept the
        // connection up.
        QCOMPARE(closed.count(), 0);
        // ...silence loses it.
        pinger.stop();
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(),
                 QStringLiteral("Server timeout elapsed without receiving a message from the server."));
    }

    // Three rows for each transport: a final close with an error, a final close without one, and a
    // close that invites the client to come back.
    void handlesServerClose_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::addColumn<bool>("allowReconnect");
        QTest::addColumn<QString>("error");
        for (Transport t : {Transport::WebSockets, Transport::ServerSentEvents, Transport::LongPolling}) {
            QTest::addRow("%d final with error", int(t)) << t << false << "boom";
            QTest::addRow("%d final", int(t)) << t << false << "";
            QTest::addRow("%d reconnect", int(t)) << t << true << "Connection closed with an error.";
        }
    }

    // The client is set to reconnect by itself in all of the rows, so the server's flag decides:
    // without allowReconnect the close is final, with it a new connection is made.
    void handlesServerClose()
    {
        QFETCH(Transport, transport);
        QFETCH(bool, allowReconnect);
        QFETCH(QString, error);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(
            builder(server, clientType(transport)).withAutomaticReconnect({0ms, 10ms}).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        QSignalSpy reconnecting(c.get(), &HubConnection::reconnecting);
        QSignalSpy reconnected(c.get(), &HubConnection::reconnected);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        auto pending = watchTask(c->invoke(QStringLiteral("Slow")));
        // Waits until the server has the call, so that it is truly under way when the close
        // arrives.
        QTRY_COMPARE(server.receivedOfType(1).size(), 1);
        QJsonObject close{{"type", 7}};
        // A close without an error leaves the field out; an empty string would be a different
        // record.
        if (!error.isEmpty())
            close.insert("error", error);
        if (allowReconnect)
            close.insert("allowReconnect", true);
        server.sendRecord(close);
        // The client puts its own words in front of the server's text. A clean close gives an
        // empty error.
        const QString expected =
            error.isEmpty() ? QString() : QStringLiteral("Server returned an error on close: %1").arg(error);
        QTRY_VERIFY(pending->done);
        QCOMPARE(pending->kind, QStringLiteral("closed"));
        // The waiting call ends even when the client goes on to reconnect, because its answer
        // cannot come over a new connection.
        QCOMPARE(pending->error, expected.isEmpty() ? InvocationCanceled : expected);
        if (allowReconnect) {
            QTRY_COMPARE(reconnected.count(), 1);
            QCOMPARE(reconnecting.first().first().toString(), expected);
            // The scripted server counts its connections from conn-0, so conn-1 is the second one.
            // The new id must be both announced and stored.
            QCOMPARE(reconnected.first().first().toString(), QStringLiteral("conn-1"));
            QCOMPARE(c->connectionId(), QStringLiteral("conn-1"));
            QCOMPARE(server.negotiations(), 2);
            // For the application the connection was not closed but interrupted, so closed stays
            // silent.
            QCOMPARE(closed.count(), 0);
            return;
        }
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), expected);
        QCOMPARE(reconnecting.count(), 0);
        QCOMPARE(server.negotiations(), 1);
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
    }

    void reconnectsThenGivesUp_data() { addTransportColumn(); }

    // First a loss that the next attempt repairs, then one where the attempts run out. The list of
    // waits sets both the pauses and the number of attempts: three here.
    void reconnectsThenGivesUp()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(
            builder(server, clientType(transport)).withAutomaticReconnect({0ms, 20ms, 20ms}).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        QSignalSpy reconnecting(c.get(), &HubConnection::reconnecting);
        QSignalSpy reconnected(c.get(), &HubConnection::reconnected);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // An abrupt end with no close record, so the client has to notice it from the transport.
        server.drop();
        QTRY_COMPARE(reconnected.count(), 1);
        QCOMPARE(reconnecting.count(), 1);
        QCOMPARE(reconnected.first().first().toString(), QStringLiteral("conn-1"));
        QCOMPARE(c->state(), HubConnection::State::Connected);

        // The connection works after reconnecting.
        connect(&server, &SignalrScriptedServer::recordReceived, &server, [&](const QJsonObject &m) {
            if (m.value("type").toInt() == 1)
                server.sendRecord({{"type", 3}, {"invocationId", m.value("invocationId")}, {"result", "ok"}});
        });
        auto call = watchTask(c->invoke(QStringLiteral("Echo")));
        QTRY_VERIFY(call->done);
        QCOMPARE(call->value, QJsonValue("ok"));

        // From here on new negotiations fail; the connection that is up is not touched until the
        // next line.
        server.negotiate = [](const HttpRequest &) { return HttpResponse::text("down", 503); };
        // 1011 is the WebSocket close code for an unexpected condition in the server.
        server.closeTransport(1011);
        QTRY_COMPARE(closed.count(), 1);
        // One more signal for the whole series, not one for each of the three attempts.
        QCOMPARE(reconnecting.count(), 2);
        QCOMPARE(reconnected.count(), 1);
        // Two from before, the start and the repair, and three failed attempts for the waits of 0,
        // 20 and 20 ms: five in all.
        QCOMPARE(server.negotiations(), 2 + 3); // every attempt negotiates afresh
        // The error reported at the end is that of the last attempt, not the loss that began the
        // series.
        QCOMPARE(closed.first().first().toString(),
                 QStringLiteral("Failed to complete negotiation with the server: down: Status code '503'"));
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
    }

    // The wait before the attempt is 10 s, longer than the check below is prepared to wait, so the
    // stop has to break into it and not sit it out.
    void stopEndsReconnecting()
    {
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(
            builder(server, TransportType::WebSockets).withAutomaticReconnect({10s}).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        QSignalSpy reconnecting(c.get(), &HubConnection::reconnecting);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        server.drop();
        QTRY_COMPARE(reconnecting.count(), 1);
        QCOMPARE(c->state(), HubConnection::State::Reconnecting);
        auto stopped = watchTask(c->stop());
        QTRY_VERIFY(stopped->done);
        QVERIFY(stopped->succeeded());
        QCOMPARE(closed.count(), 1);
        // An empty error: the user asked for this end, so the loss that came before it is not
        // reported as its cause.
        QCOMPARE(closed.first().first().toString(), QString());
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
        // Just the negotiation of the start: the waiting attempt was called off before it asked
        // for anything.
        QCOMPARE(server.negotiations(), 1);
    }

    void stopSendsCloseThenEndsTheTransport_data() { addTransportColumn(); }

    // The server should learn that the client left on purpose, so the close record has to be on
    // its way before the transport is taken down. Calls still waiting end at once.
    void stopSendsCloseThenEndsTheTransport()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(
            builder(server, clientType(transport)).withAutomaticReconnect({0ms}).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        QSignalSpy gone(&server, &SignalrScriptedServer::clientGone);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        auto pending = watchTask(c->invoke(QStringLiteral("Slow")));
        // Started while the invocation is still open; the server leaves Slow unanswered, so only
        // the stop can end it.
        auto stopped = watchTask(c->stop());
        QTRY_VERIFY(stopped->done);
        QTRY_VERIFY(pending->done);
        QCOMPARE(pending->error, InvocationCanceled);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), QString());
        // Waited for, because the client may be done before the server has read the record.
        QTRY_COMPARE(server.receivedOfType(7).size(), 1);
        QCOMPARE(server.receivedOfType(7).first(), (QJsonObject{{"type", 7}}));
        // Once and not twice: the close record and the end of the transport count as one
        // departure.
        QTRY_COMPARE(gone.count(), 1);
        // Long polling has no lasting connection whose end the server could see, so a DELETE
        // request has to tell it.
        if (transport == Transport::LongPolling)
            QCOMPARE(server.requestsTo("DELETE").size(), 1);
        QCOMPARE(server.negotiations(), 1); // a stop never reconnects
    }

    // The two transports that send their records by POST are listed, since a stop makes them send
    // a close.
    void stopsAfterTheNetworkManagerIsGone_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::newRow("ServerSentEvents") << Transport::ServerSentEvents;
        QTest::newRow("LongPolling") << Transport::LongPolling;
    }

    // A connection stopped while the program tears down may outlive the shared manager: it ends, it does
    // not post through a deleted manager.
    void stopsAfterTheNetworkManagerIsGone()
    {
        QFETCH(Transport, transport);
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, clientType(transport)).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        delete m_network;
        // Set to null so that cleanup() does not delete the manager a second time.
        m_network = nullptr;
        // The close record cannot be sent any more, yet the task must still finish and closed must
        // still be signalled.
        auto stopped = watchTask(c->stop());
        QTRY_VERIFY(stopped->done);
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(c->state(), HubConnection::State::Disconnected);
    }

    // Feeds the event stream parser by hand with the forms the format permits: a comment, a field
    // it has no use for, a message over two data lines, a data line without a space after the
    // colon, and both kinds of line end.
    void readsTheEventStream()
    {
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, TransportType::ServerSentEvents).build());
        QList<QJsonArray> seen;
        c->on(QStringLiteral("m"), [&](const QJsonArray &a) { seen << a; });
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(server.requestsTo("GET").first().header("accept"), QByteArray("text/event-stream"));
        QVERIFY(!server.requestsTo("POST", "/hub").isEmpty()); // the handshake went by POST
        // The two data lines are joined by a line break, which falls between two JSON tokens and
        // so does no harm. The last line has no line end yet, so its event is not complete when
        // this piece arrives.
        server.sendRaw(
            ": a comment\r\n"
            "event: ignored\r\n"
            "data: {\"type\":1,\"target\":\"m\",\r\n"
            "data:\"arguments\":[\"two lines\"]}\x1e\r\n"
            "\r\n"
            "data: {\"type\":1,\"target\":\"m\",\"arguments\":[\"a\"]}\x1e"); // split in the middle
        // Goes on in the same data line and ends it with an empty line. The finished event holds
        // two records, a and b.
        server.sendRaw("{\"type\":1,\"target\":\"m\",\"arguments\":[\"b\"]}\x1e\n\n");
        // Three calls from two events, in the order sent.
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen[0], QJsonArray{"two lines"});
        QCOMPARE(seen[1], QJsonArray{"a"});
        QCOMPARE(seen[2], QJsonArray{"b"});
    }

    void pollsPatiently()
    {
        SignalrScriptedServer server;
        std::unique_ptr<HubConnection> c(builder(server, TransportType::LongPolling).build());
        QSignalSpy closed(c.get(), &HubConnection::closed);
        startConnected(c.get());
        if (QTest::currentTestFailed())
            return;
        // An empty 200 (the server's poll time-out) is followed by another poll.
        QTRY_VERIFY(server.requestsTo("GET").size() >= 2);
        // The present number is kept for comparison, because polls go on by themselves and a fixed
        // total would not hold.
        const qsizetype polls = server.requestsTo("GET").size();
        server.sendRaw(QByteArray()); // answers the pending poll with 200 and no body
        QTRY_VERIFY(server.requestsTo("GET").size() > polls);
        QCOMPARE(c->state(), HubConnection::State::Connected);
        // Every poll defeats caches.
        for (const HttpRequest &r : server.requestsTo("GET"))
            QVERIFY(r.hasQueryItem(QStringLiteral("_")));

        // A refused send fails that call only.
        server.postStatus = 409;
        // The refusal of the POST ends the call right away; waiting for a completion would be
        // useless, as the server did not take the call.
        auto refused = watchTask(c->invoke(QStringLiteral("Busy")));
        QTRY_VERIFY(refused->done);
        QCOMPARE(refused->kind, QStringLiteral("signalr"));
        QVERIFY2(refused->error.endsWith(QLatin1String("Status code '409'")), qPrintable(refused->error));
        QCOMPARE(c->state(), HubConnection::State::Connected);
        // Restored so that later requests of the connection are accepted again.
        server.postStatus = 200;

        // 204 ends the connection.
        server.closeTransport();
        QTRY_COMPARE(closed.count(), 1);
        // The server ended the connection in an orderly way, so no error is reported.
        QCOMPARE(closed.first().first().toString(), QString());
    }

    // Each row deletes the connection at a point where some of its own code is still waiting or
    // running. None of them may use the deleted object afterwards or leave a caller hanging.
    void survivesDeletion_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("during an invocation") << "invoke";
        QTest::newRow("during the handshake") << "handshake";
        QTest::newRow("inside a message handler") << "handler";
        QTest::newRow("while waiting to reconnect") << "reconnect";
        QTest::newRow("inside the reconnecting signal") << "reconnecting";
    }

    void survivesDeletion()
    {
        QFETCH(QString, when);
        SignalrScriptedServer server;
        // A QPointer turns null by itself when the connection is deleted, also from inside a
        // handler, which lets the test see the deletion. The 10 s wait keeps the client from
        // reconnecting while the test looks on.
        QPointer<HubConnection> c =
            builder(server, TransportType::WebSockets).withAutomaticReconnect({10s}).build();
        if (when == QLatin1String("handshake")) {
            // Without an answer the start stays in the handshake until the connection is deleted.
            server.handshakeAnswer.reset();
            auto started = watchTask(c->start());
            // Both conditions are needed: the transport is open and the client has already asked,
            // so it is now waiting for the answer.
            QTRY_VERIFY(server.transport() == Transport::WebSockets && !server.handshakeRequest.isEmpty());
            delete c;
            // The coroutine of the start has to end with an error, otherwise its caller would wait
            // for ever.
            QTRY_VERIFY(started->done);
            QCOMPARE(started->kind, QStringLiteral("signalr"));
            QTRY_VERIFY(!server.isClientConnected());
            return;
        }
        startConnected(c);
        if (QTest::currentTestFailed())
            return;
        if (when == QLatin1String("invoke")) {
            auto pending = watchTask(c->invoke(QStringLiteral("Slow")));
            // Two tasks are open at the moment of deletion, the invocation and the stop, and both
            // must end.
            auto stopping = watchTask(c->stop());
            delete c;
            QTRY_VERIFY(pending->done && stopping->done);
            QCOMPARE(pending->kind, QStringLiteral("closed"));
            QCOMPARE(pending->error, InvocationCanceled);
        } else if (when == QLatin1String("handler")) {
            int calls = 0;
            c->on(QStringLiteral("bye"), [&](const QJsonArray &) {
                ++calls;
                delete c;
            });
            // Two calls in one frame: the first one's handler deletes the connection while the
            // second is still to be read. The loop over the records must notice that and stop.
            server.sendText(recordText(invocation(QStringLiteral("bye"), {})) +
                            recordText(invocation(QStringLiteral("bye"), {})));
            QTRY_VERIFY(c.isNull());
            // Just the first call was delivered.
            QCOMPARE(calls, 1);
        } else if (when == QLatin1String("reconnect")) {
            QSignalSpy reconnecting(c.data(), &HubConnection::reconnecting);
            server.drop();
            // The signal shows that the loss was noticed, so the client is now in its 10 s wait.
            QTRY_COMPARE(reconnecting.count(), 1);
            delete c;
        } else {
            // The receiver deletes the sender inside the signal, so after emitting it the
            // connection must check that it still exists before it touches its own members.
            connect(c.data(), &HubConnection::reconnecting, this, [&] { delete c; });
            server.drop();
            QTRY_VERIFY(c.isNull());
        }
        // Deleting the connection has to close its socket too, however far it had got.
        QTRY_VERIFY(!server.isClientConnected());
        QTest::qWait(20); // let any late step run: it must find the connection gone
    }
};

QTEST_GUILESS_MAIN(TstSignalrClient)
#include "tst_signalrclient.moc"
