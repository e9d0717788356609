// The SignalR hub server end over real loopback sockets: negotiate and transport status codes, handshake,
// framing, error texts, keep-alive, groups and the fault hooks, spoken raw (this is the server under test).
#include "httpserver.h"
#include "signalrhub.h"
#include "support/httpanswer.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>

using namespace std::chrono_literals;
using qv::test::HttpAnswer;

namespace {

// Ends each record on the wire, whatever the WebSocket frame or HTTP body boundaries are. JSON
// text escapes control characters, so this byte cannot turn up inside a record, and splitting on
// it is enough.
constexpr char RS = '\x1e';

// Serialises with keys in sorted order, because QJsonObject keeps them that way, not in the order
// the caller lists them. The separator is already included, so several records can simply be added
// together to share one frame.
QByteArray record(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + RS;
}

// Splits on the separator and skips empty parts: "{}" plus separator splits into "{}" and "",
// which gives one record, the empty object. A part that does not parse also becomes an empty
// object, so garbage or a half-received tail looks like a handshake answer here. Tests that care
// about such bytes look at the raw buffer instead.
QList<QJsonObject> parseRecords(const QByteArray &bytes)
{
    QList<QJsonObject> records;
    for (const QByteArray &part : bytes.split(RS)) {
        if (!part.isEmpty())
            records.append(QJsonDocument::fromJson(part).object());
    }
    return records;
}

// A raw WebSocket peer that collects every record the hub sends.
struct WsPeer {
    QWebSocket socket;
    // Raw bytes of all text frames in order, separators included. Nothing is trimmed, so tests can
    // also check output that is not a valid record.
    QByteArray received;
    bool closed = false;
    // Holds a meaningful value only once closed is true. The initial value equals a normal close,
    // so wait for closed before comparing it.
    QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;

    // Both slots use the socket as context and capture this, so they live as long as the socket
    // member. They run only while the event loop does, which is why tests wait with QTRY macros
    // before reading the fields.
    WsPeer()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) { received += text.toUtf8(); });
        // Also fires when the upgrade is refused and the socket never connected; the interceptor
        // test relies on that. The close code is copied here, so tests read the value as it was at
        // the disconnect.
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] {
            closed = true;
            closeCode = socket.closeCode();
        });
    }
    // Parses the whole buffer again on each call, so a record that came in pieces shows up
    // correctly once its last piece is there.
    QList<QJsonObject> records() const { return parseRecords(received); }
    // Records after the handshake answer, without pings.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> result;
        const QList<QJsonObject> all = records();
        // Index 0 is the handshake answer. With nothing received the loop does not run and the
        // result is empty. If the handshake itself fails, its error sits at index 0 and is hidden
        // here, so those tests use records().
        for (qsizetype i = 1; i < all.size(); ++i) {
            // Type 6 is a ping. Pings depend on timing and would make exact comparisons unstable.
            // A record without a type reads as 0 and is kept.
            if (all[i].value("type").toInt() != 6)
                result.append(all[i]);
        }
        return result;
    }
    // Sends exactly the given bytes as one text frame and adds no separator, so a caller can send
    // part of a record or several at once. The bytes must be valid UTF-8 to survive the
    // conversion.
    void send(const QByteArray &bytes) { socket.sendTextMessage(QString::fromUtf8(bytes)); }
};

} // namespace

// Qt Test runs the private slots as tests, with each "_data" slot supplying the rows for the slot
// of the same name. init() and cleanup() run around every row, so no row sees the connections,
// groups or recorded signals of another.
class TestSignalrServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void negotiate_data();
    void negotiate();
    void transportStatuses_data();
    void transportStatuses();
    void invocations_data();
    void invocations();
    void framing();
    void handshakeErrors_data();
    void handshakeErrors();
    void protocolFaults_data();
    void protocolFaults();
    void keepAliveAndClientTimeout();
    void messagesToConnectionsAndGroups();
    void faultHooks();
    void serverSentEvents();
    void longPolling();
    void webSocketUpgrades_data();
    void webSocketUpgrades();
    void interceptor();

private:
    // Replaces the hub that init() made when a test needs other options. Ids, tokens and URLs
    // obtained before the call belong to the old server and must not be used afterwards.
    void startHub(const qv::SignalrHubOptions &options = {});
    // Makes one request and returns the finished answer, so it suits only requests that the server
    // completes by itself. A poll that has to stay open while the test does something else goes
    // through m_nam directly.
    HttpAnswer send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &token = {},
                    const QByteArray &body = {}, const QByteArray &accept = {});
    QJsonObject negotiateOk(const QByteArray &token = "token-ann");
    QUrl wsUrl(const QString &connectionToken) const;
    // A connected WebSocket peer (handshake done); returns its public connection id.
    QString connectWs(WsPeer &peer, const QByteArray &token = "token-ann");

    // Owns the hub too, as its parent, so resetting this pointer ends both.
    std::unique_ptr<qv::HttpServer> m_server;
    // Not owning. It is null between cleanup() and the next startHub(), and the Join method reads
    // it at call time.
    qv::SignalrHub *m_hub = nullptr;
    QNetworkAccessManager m_nam;
    QStringList m_connected;    // "id user"
    QStringList m_disconnected; // "id user"
};

void TestSignalrServer::init()
{
    startHub();
}

// Runs after each row and also at the start of startHub(), so it must cope with being called when
// nothing is running. The lists are cleared last, so anything recorded while the server goes down
// is dropped as well.
void TestSignalrServer::cleanup()
{
    m_hub = nullptr;
    m_server.reset();
    m_connected.clear();
    m_disconnected.clear();
}

void TestSignalrServer::startHub(const qv::SignalrHubOptions &options)
{
    cleanup();
    m_server = std::make_unique<qv::HttpServer>();
    QVERIFY(m_server->listen());
    // The options are given at construction, so changing them means building a new hub. The server
    // is also passed as the last argument, the parent, and cleanup() counts on this because it
    // never deletes the hub itself.
    m_hub = new qv::SignalrHub(m_server.get(), "/hubs/study/livetest", options, m_server.get());
    // The user name is what follows the six characters of the prefix: "token-ann" gives "ann" and
    // "token-bob" gives "bob". Other tokens, such as "forged", give no user, which the tests
    // expect to see as a 401.
    m_hub->setTokenValidator([](const QString &token) -> std::optional<QString> {
        if (token.startsWith(QLatin1String("token-")))
            return token.mid(6);
        return std::nullopt;
    });
    // Needs at least one argument, because at(0) is read without a check. Each Echo call in the
    // tests passes one.
    m_hub->addMethod("Echo", [](const qv::SignalrHubCall &call) { return call.arguments.at(0); });
    // The callback has to return something, so Undefined stands for "no value". The client still
    // gets a completion, with a null result.
    m_hub->addMethod("Void", [](const qv::SignalrHubCall &) { return QJsonValue(QJsonValue::Undefined); });
    // A SignalrHubError is the exception whose text reaches the client. With argument "s1" the
    // completion's error ends in "HubException: Session s1 not found".
    m_hub->addMethod("Host", [](const qv::SignalrHubCall &call) -> QJsonValue {
        throw qv::SignalrHubError("Session " + call.arguments.at(0).toString() + " not found");
    });
    // Another exception type completes with a general error only. The text "x" must not appear in
    // the answer, which the "other exception" row checks by comparing the full string.
    m_hub->addMethod("Crash",
                     [](const qv::SignalrHubCall &) -> QJsonValue { throw std::runtime_error("x"); });
    // Lets a client put its own connection into a group, so the group test covers the way from a
    // method call to the membership.
    m_hub->addMethod("Join", [this](const qv::SignalrHubCall &call) {
        m_hub->addToGroup(call.connectionId, call.arguments.at(0).toString());
        return QJsonValue(QJsonValue::Undefined);
    });
    // Recorded as "id user" in the order of the signals, so one comparison checks the public id,
    // the user and that the signal came exactly once.
    connect(m_hub, &qv::SignalrHub::connected, this,
            [this](const QString &id, const QString &user) { m_connected.append(id + ' ' + user); });
    connect(m_hub, &qv::SignalrHub::disconnected, this,
            [this](const QString &id, const QString &user) { m_disconnected.append(id + ' ' + user); });
}

HttpAnswer TestSignalrServer::send(const QByteArray &method, const QString &pathAndQuery,
                                   const QByteArray &token, const QByteArray &body, const QByteArray &accept)
{
    QNetworkRequest request(m_server->baseUrl().resolved(QUrl(pathAndQuery)));
    // An empty token sends no Authorization header at all, which differs from sending a rejected
    // one. The "no token" rows depend on this.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    if (!accept.isEmpty())
        request.setRawHeader("Accept", accept);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain;charset=UTF-8");
    // sendCustomRequest takes the verb as data, so the same helper serves GET, POST, PUT and
    // DELETE rows.
    return HttpAnswer::of(m_nam.sendCustomRequest(request, method, body), 5000);
}

// Does not fail the test by itself. On another status it logs a warning and returns whatever the
// body holds, so missing fields turn into empty strings and the caller's next check fails.
QJsonObject TestSignalrServer::negotiateOk(const QByteArray &token)
{
    const HttpAnswer reply = send("POST", "/hubs/study/livetest/negotiate?negotiateVersion=1", token);
    if (reply.status != 200)
        qWarning() << "negotiate answered" << reply.status;
    return reply.json();
}

// The query is exactly "id=" plus the connection token. transportStatuses() cuts the token out
// again by dropping the first three characters, so another parameter in front of it would break
// that test.
QUrl TestSignalrServer::wsUrl(const QString &connectionToken) const
{
    QUrl url = m_server->baseUrl().resolved(QUrl("/hubs/study/livetest"));
    url.setScheme("ws");
    url.setQuery("id=" + connectionToken);
    return url;
}

// Goes through negotiate, upgrade and handshake with one token, since a connection belongs to the
// user who negotiated it. An empty result means that the upgrade or the handshake answer did not
// come in time, so callers check it before going on.
QString TestSignalrServer::connectWs(WsPeer &peer, const QByteArray &token)
{
    const QJsonObject negotiated = negotiateOk(token);
    QNetworkRequest request(wsUrl(negotiated.value("connectionToken").toString()));
    request.setRawHeader("Authorization", "Bearer " + token);
    // Made before open() so that the signal cannot be missed.
    QSignalSpy opened(&peer.socket, &QWebSocket::connected);
    peer.socket.open(request);
    if (!opened.wait(5000))
        return {};
    peer.send(record({{"protocol", "json"}, {"version", 1}}));
    QSignalSpy answered(&peer.socket, &QWebSocket::textMessageReceived);
    // Waits for the handshake answer, so on return record 0 is present and messages() can skip it.
    // Checking the buffer first avoids waiting for a second message if the answer is already
    // there.
    if (peer.received.isEmpty() && !answered.wait(5000))
        return {};
    return negotiated.value("connectionId").toString();
}

void TestSignalrServer::negotiate_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("version"); // -1: no connection in the answer
    QTest::newRow("v1") << QByteArray("POST") << "?negotiateVersion=1" << QByteArray("token-ann") << 200 << 1;
    // The server answers with the highest version it speaks, not the one asked for: 7 in the
    // request gives 1 in the answer.
    QTest::newRow("newer client gets v1")
        << QByteArray("POST") << "?negotiateVersion=7" << QByteArray("token-ann") << 200 << 1;
    // Without the version parameter the answer is version 0, which has no separate connection
    // token.
    QTest::newRow("v0") << QByteArray("POST") << "" << QByteArray("token-ann") << 200 << 0;
    QTest::newRow("other query kept apart")
        << QByteArray("POST") << "?room=5&negotiateVersion=1" << QByteArray("token-ann") << 200 << 1;
    QTest::newRow("rejected token") << QByteArray("POST") << "?negotiateVersion=1" << QByteArray("forged")
                                    << 401 << -1;
    QTest::newRow("no token") << QByteArray("POST") << "?negotiateVersion=1" << QByteArray() << 401 << -1;
    QTest::newRow("GET") << QByteArray("GET") << "?negotiateVersion=1" << QByteArray("token-ann") << 405
                         << -1;
    // This failure comes with status 200 and an error field in the body, so the status alone does
    // not show that there is no connection. The -1 makes the test stop before it looks for an id.
    QTest::newRow("non-integer version")
        << QByteArray("POST") << "?negotiateVersion=x" << QByteArray("token-ann") << 200 << -1;
}

// Checks the answer to the negotiate request and then proves which of the returned ids the
// transport endpoint accepts, by making a first request with it.
void TestSignalrServer::negotiate()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, query);
    QFETCH(QByteArray, token);
    QFETCH(int, status);
    QFETCH(int, version);

    const HttpAnswer reply = send(method, "/hubs/study/livetest/negotiate" + query, token);
    QCOMPARE(reply.status, status);
    if (status == 401)
        QCOMPARE(reply.headers.value("www-authenticate"), QByteArray("Bearer"));
    if (status == 405)
        QCOMPARE(reply.headers.value("allow"), QByteArray("POST"));
    const QJsonObject body = reply.json();
    if (QTest::currentDataTag() == QByteArray("non-integer version"))
        QCOMPARE(body.value("error").toString(), "The client requested a non-integer protocol version.");
    // Rows with -1 created no connection, so there is no id or transport list to look at.
    if (version < 0)
        return;
    const QString id = body.value("connectionId").toString();
    QVERIFY(!id.isEmpty());
    QJsonArray expected;
    expected.append(
        QJsonObject{{"transport", "WebSockets"}, {"transferFormats", QJsonArray{"Text", "Binary"}}});
    expected.append(QJsonObject{{"transport", "ServerSentEvents"}, {"transferFormats", QJsonArray{"Text"}}});
    expected.append(
        QJsonObject{{"transport", "LongPolling"}, {"transferFormats", QJsonArray{"Text", "Binary"}}});
    // Array comparison includes the order, so this also pins WebSockets first, then server-sent
    // events, then long polling.
    QCOMPARE(body.value("availableTransports").toArray(), expected);
    if (version == 1) {
        QCOMPARE(body.value("negotiateVersion").toInt(), 1);
        QVERIFY(!body.value("connectionToken").toString().isEmpty());
        // In version 1 the connection id is public and the token is the secret half. If both were
        // equal, anyone who saw an id could use the connection.
        QVERIFY(body.value("connectionToken").toString() != id);
    } else {
        QVERIFY(!body.contains("connectionToken"));
    }
    // The id a later request must carry: the token (v1) or the connection id (v0).
    const QString idParam = version == 1 ? body.value("connectionToken").toString() : id;
    // The first plain GET selects long polling and is answered with 200, which shows that the id
    // is known.
    QCOMPARE(send("GET", "/hubs/study/livetest?id=" + idParam, token).status, 200);
    // The public id must not open the connection in version 1. It gets the same 404 as an unknown
    // id.
    if (version == 1)
        QCOMPARE(send("GET", "/hubs/study/livetest?id=" + id, token).status, 404);
}

// The token column belongs to the request under test. The connection itself is negotiated as ann
// in the "valid" and "valid-ws" rows, so a token for bob is a good token used on somebody else's
// connection.
void TestSignalrServer::transportStatuses_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("idKind"); // none, unknown, valid, valid-ws
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no id") << QByteArray("GET") << "none" << QByteArray("token-ann") << 400
                           << QByteArray("Connection ID required");
    QTest::newRow("unknown id") << QByteArray("GET") << "unknown" << QByteArray("token-ann") << 404
                                << QByteArray("No Connection with that ID");
    QTest::newRow("POST unknown id") << QByteArray("POST") << "unknown" << QByteArray("token-ann") << 404
                                     << QByteArray("No Connection with that ID");
    QTest::newRow("PUT") << QByteArray("PUT") << "valid" << QByteArray("token-ann") << 405 << QByteArray();
    // A token that fails validation gives 401, while the next row's valid token of another user
    // gives 403. Clients treat the two differently, so they must not be merged.
    QTest::newRow("rejected token") << QByteArray("GET") << "valid" << QByteArray("forged") << 401
                                    << QByteArray();
    QTest::newRow("another user") << QByteArray("GET") << "valid" << QByteArray("token-bob") << 403
                                  << QByteArray();
    // The connection exists but has no transport yet. DELETE works only once long polling has been
    // chosen; longPolling() shows the 202 for that case.
    QTest::newRow("DELETE before long polling")
        << QByteArray("DELETE") << "valid" << QByteArray("token-ann") << 400
        << QByteArray("Cannot terminate this connection using the DELETE endpoint.");
    // A WebSocket connection receives its data over the socket, so a POST with the same id is
    // refused, as is a poll in the following row.
    QTest::newRow("POST on a WebSocket")
        << QByteArray("POST") << "valid-ws" << QByteArray("token-ann") << 405 << QByteArray();
    QTest::newRow("poll on a WebSocket") << QByteArray("GET") << "valid-ws" << QByteArray("token-ann") << 400
                                         << QByteArray("Cannot change transports mid-connection");
}

void TestSignalrServer::transportStatuses()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, idKind);
    QFETCH(QByteArray, token);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    QString query;
    // Declared outside the branches so that the socket is still open when the request is made.
    // Inside the "valid-ws" branch it would be destroyed first and the row would test a connection
    // that has gone.
    WsPeer peer;
    if (idKind == "unknown") {
        query = "?id=nope";
    } else if (idKind == "valid") {
        query = "?id=" + negotiateOk().value("connectionToken").toString();
    } else if (idKind == "valid-ws") {
        QVERIFY(!connectWs(peer).isEmpty());
        // The hub's token is not returned by connectWs(), so it is taken from the URL: "id=abc"
        // without its first three characters is "abc".
        query = "?id=" + peer.socket.requestUrl().query().mid(3);
    }
    const HttpAnswer reply =
        send(method, "/hubs/study/livetest" + query, token, method == "POST" ? "{}" : "");
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, body);
}

// Each row leads to exactly one completion, compared as a whole object. An additional field, or an
// error where a result is expected, therefore fails the row.
void TestSignalrServer::invocations_data()
{
    QTest::addColumn<QByteArray>("invocation");
    QTest::addColumn<QJsonObject>("completion");
    QTest::newRow("result") << record({{"type", 1},
                                       {"invocationId", "0"},
                                       {"target", "Echo"},
                                       {"arguments", QJsonArray{QJsonObject{{"a", 1}}}}})
                            << QJsonObject{
                                   {"type", 3}, {"invocationId", "0"}, {"result", QJsonObject{{"a", 1}}}};
    // "eCHO" finds the method registered as "Echo", so method names are matched without regard to
    // case.
    QTest::newRow("name in another case")
        << record({{"type", 1}, {"invocationId", "1"}, {"target", "eCHO"}, {"arguments", QJsonArray{5}}})
        << QJsonObject{{"type", 3}, {"invocationId", "1"}, {"result", 5}};
    // The result key must be present with the value null; leaving it out would not compare equal.
    QTest::newRow("null result") << record({{"type", 1},
                                            {"invocationId", "2"},
                                            {"target", "Echo"},
                                            {"arguments", QJsonArray{QJsonValue()}}})
                                 << QJsonObject{{"type", 3}, {"invocationId", "2"}, {"result", QJsonValue()}};
    // A void method completes with a null result, as on the stock server.
    QTest::newRow("void")
        << record({{"type", 1}, {"invocationId", "3"}, {"target", "Void"}, {"arguments", QJsonArray{}}})
        << QJsonObject{{"type", 3}, {"invocationId", "3"}, {"result", QJsonValue::Null}};
    QTest::newRow("hub error")
        << record({{"type", 1}, {"invocationId", "4"}, {"target", "Host"}, {"arguments", QJsonArray{"s1"}}})
        << QJsonObject{{"type", 3},
                       {"invocationId", "4"},
                       {"error", "An unexpected error occurred invoking 'Host' on the server. HubException: "
                                 "Session s1 not found"}};
    // An unknown method starts with other words than a failing one: "Failed to invoke" here, "An
    // unexpected error occurred invoking" when the method ran and threw. Clients may match on
    // these texts.
    QTest::newRow("unknown method")
        << record({{"type", 1}, {"invocationId", "5"}, {"target", "Nope"}, {"arguments", QJsonArray{}}})
        << QJsonObject{{"type", 3},
                       {"invocationId", "5"},
                       {"error", "Failed to invoke 'Nope' due to an error on the server. HubException: "
                                 "Method does not exist."}};
    QTest::newRow("other exception")
        << record({{"type", 1}, {"invocationId", "6"}, {"target", "Crash"}, {"arguments", QJsonArray{}}})
        << QJsonObject{{"type", 3},
                       {"invocationId", "6"},
                       {"error", "An unexpected error occurred invoking 'Crash' on the server."}};
    QTest::newRow("headers ignored") << record({{"type", 1},
                                                {"headers", QJsonObject{{"k", "v"}}},
                                                {"invocationId", "7"},
                                                {"target", "Echo"},
                                                {"arguments", QJsonArray{"h"}}})
                                     << QJsonObject{{"type", 3}, {"invocationId", "7"}, {"result", "h"}};
    // Without an id nothing answers; the following invocation's completion is the only record.
    QTest::newRow("send without id")
        << record({{"type", 1}, {"target", "Host"}, {"arguments", QJsonArray{"s"}}}) +
               record({{"type", 1}, {"invocationId", "8"}, {"target", "Void"}, {"arguments", QJsonArray{}}})
        << QJsonObject{{"type", 3}, {"invocationId", "8"}, {"result", QJsonValue::Null}};
    // A record of type 99 has to be skipped without closing the connection. The valid invocation
    // behind it proves that reading goes on.
    QTest::newRow("unknown kind ignored")
        << record({{"type", 99}}) +
               record({{"type", 1}, {"invocationId", "9"}, {"target", "Void"}, {"arguments", QJsonArray{}}})
        << QJsonObject{{"type", 3}, {"invocationId", "9"}, {"result", QJsonValue::Null}};
}

void TestSignalrServer::invocations()
{
    QFETCH(QByteArray, invocation);
    QFETCH(QJsonObject, completion);
    WsPeer peer;
    const QString id = connectWs(peer);
    QVERIFY(!id.isEmpty());
    // A successful handshake is answered with an empty object. An error there would carry an
    // "error" key and fail this line.
    QCOMPARE(peer.records().first(), QJsonObject());
    peer.send(invocation);
    // Waiting for the count to be 1 and then comparing the first message also covers the rows that
    // send two records: an answer to the first of them would be placed ahead of the expected
    // completion.
    QTRY_COMPARE(peer.messages().size(), 1);
    QCOMPARE(peer.messages().first(), completion);
    QCOMPARE(m_connected, QStringList{id + " ann"});
}

// Frames and records have independent boundaries, and the hub has to buffer what is left over. The
// socket is opened by hand because connectWs() would send the handshake in a frame of its own and
// wait for the answer.
void TestSignalrServer::framing()
{
    WsPeer peer;
    const QJsonObject negotiated = negotiateOk();
    QNetworkRequest request(wsUrl(negotiated.value("connectionToken").toString()));
    request.setRawHeader("Authorization", "Bearer token-ann");
    QSignalSpy opened(&peer.socket, &QWebSocket::connected);
    peer.socket.open(request);
    QVERIFY(opened.wait(5000));
    // Handshake and a first invocation in one frame, a second invocation split over three frames.
    const QByteArray second =
        record({{"type", 1}, {"invocationId", "1"}, {"target", "Echo"}, {"arguments", QJsonArray{2}}});
    // This frame holds two complete records and bytes 0 to 9 of a third. The next two frames carry
    // bytes 10 to 19 and the rest, so only the last one completes the invocation. The text is
    // plain ASCII, so the cuts cannot split a character.
    peer.send(record({{"protocol", "json"}, {"version", 1}}) +
              record({{"type", 1}, {"invocationId", "0"}, {"target", "Echo"}, {"arguments", QJsonArray{1}}}) +
              second.left(10));
    peer.send(second.mid(10, 10));
    peer.send(second.mid(20));
    QTRY_COMPARE(peer.messages().size(), 2);
    QCOMPARE(peer.records().first(), QJsonObject());
    // Results 1 and 2 must come in the order of the invocations.
    QCOMPARE(peer.messages().at(0).value("result").toInt(), 1);
    QCOMPARE(peer.messages().at(1).value("result").toInt(), 2);
}

// Each row names the one error record that the client gets before the close. Empty bytes mean that
// the client sends nothing and the hub's time-out ends the handshake.
void TestSignalrServer::handshakeErrors_data()
{
    QTest::addColumn<QByteArray>("handshake");
    QTest::addColumn<QString>("error");
    QTest::newRow("other protocol") << record({{"protocol", "messagepack"}, {"version", 1}})
                                    << "The protocol 'messagepack' is not supported.";
    QTest::newRow("other version") << record({{"protocol", "json"}, {"version", 2}})
                                   << "The server does not support version 2 of the 'json' protocol.";
    QTest::newRow("not json") << QByteArray("hello") + RS
                              << "An unexpected error occurred during connection handshake.";
    QTest::newRow("silence") << QByteArray() << "Handshake was canceled.";
}

void TestSignalrServer::handshakeErrors()
{
    QFETCH(QByteArray, handshake);
    QFETCH(QString, error);
    qv::SignalrHubOptions options;
    // Short only where the time-out is what ends the handshake.
    options.handshakeTimeout = handshake.isEmpty() ? 50ms : 10000ms;
    // Has to come before negotiateOk(), since a token from the hub that init() started is unknown
    // to this one.
    startHub(options);

    WsPeer peer;
    QNetworkRequest request(wsUrl(negotiateOk().value("connectionToken").toString()));
    request.setRawHeader("Authorization", "Bearer token-ann");
    QSignalSpy opened(&peer.socket, &QWebSocket::connected);
    peer.socket.open(request);
    QVERIFY(opened.wait(5000));
    if (!handshake.isEmpty())
        peer.send(handshake);
    QTRY_VERIFY(peer.closed);
    // Uses records() because the error takes the place of the handshake answer at index 0, where
    // messages() would skip it. The list comparison also shows that no Close message follows.
    QCOMPARE(peer.records(), (QList<QJsonObject>{QJsonObject{{"error", error}}}));
    // A connection is announced only after a successful handshake. As it was never announced,
    // there must be no disconnected signal either.
    QVERIFY(m_connected.isEmpty());
    QVERIFY(m_disconnected.isEmpty());
}

// The handshake has succeeded in each of these rows, so the fault is in what comes after it. The
// rows differ in cause but share one expected outcome.
void TestSignalrServer::protocolFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not json") << QByteArray("{oops") + RS;
    QTest::newRow("no type") << record({{"target", "Echo"}});
    QTest::newRow("invocation without target")
        << record({{"type", 1}, {"invocationId", "0"}, {"arguments", QJsonArray{}}});
    // 300 bytes without a separator, over the limit of 256 set below. The hub must give up on the
    // size alone, because the end of the record never comes.
    QTest::newRow("record over the limit") << QByteArray(300, 'x');
}

void TestSignalrServer::protocolFaults()
{
    QFETCH(QByteArray, bytes);
    qv::SignalrHubOptions options;
    // Small enough to be exceeded easily, but still above the 32 bytes of the handshake record and
    // the other rows' records, which must fail for their content and not for their size.
    options.maximumReceiveMessageSize = 256;
    startHub(options);
    WsPeer peer;
    const QString id = connectWs(peer);
    QVERIFY(!id.isEmpty());
    peer.send(bytes);
    QTRY_VERIFY(peer.closed);
    // The client is told only that an error occurred, not which one, and is invited to reconnect.
    QCOMPARE(peer.messages(),
             (QList<QJsonObject>{QJsonObject{
                 {"type", 7}, {"error", "Connection closed with an error."}, {"allowReconnect", true}}}));
    // Even after a fault the WebSocket closes normally. The error travels in the Close message,
    // not in the close code.
    QCOMPARE(peer.closeCode, QWebSocketProtocol::CloseCodeNormal);
    QCOMPARE(m_disconnected, QStringList{id + " ann"});
}

// Three peers share one hub and differ only in whether they ping. The client time-out starts to
// count with the first ping, so one of them must be dropped and two must stay.
void TestSignalrServer::keepAliveAndClientTimeout()
{
    qv::SignalrHubOptions options;
    options.keepAliveInterval = 20ms;
    // Far longer than the 50 ms between the pinging peer's pings, about 20 to each time-out, so a
    // slow machine does not drop that peer by mistake.
    options.clientTimeout = 1000ms;
    startHub(options);

    // A peer that pings keeps its connection; pings arrive while nothing else is sent.
    WsPeer pinging;
    const QString kept = connectWs(pinging);
    // Declared after the peer, so it is destroyed before the peer that its slot refers to. It
    // keeps firing while the later connectWs() calls and QTRY macros run the event loop.
    QTimer pinger;
    connect(&pinger, &QTimer::timeout, this, [&pinging] { pinging.send(record({{"type", 6}})); });
    pinger.start(50);
    // A peer that pinged once and fell silent is closed after the client time-out, free to come back.
    WsPeer silent;
    const QString dropped = connectWs(silent);
    // This single ping arms the time-out; without it the peer would behave like the one that never
    // pings.
    silent.send(record({{"type", 6}}));
    // A peer that never pings is never timed out (as with the stock server).
    WsPeer neverPinged;
    const QString old = connectWs(neverPinged);
    QTRY_VERIFY(silent.closed);
    QCOMPARE(m_disconnected, QStringList{dropped + " ann"});
    // Looks at the last record because server pings come before it. Nothing may follow the Close.
    QCOMPARE(silent.records().last(),
             (QJsonObject{{"type", 7}, {"error", "Connection closed with an error."}, {"allowReconnect", true}}));
    QVERIFY(!pinging.closed);
    QVERIFY(!neverPinged.closed);
    // At one ping every 20 ms and a wait of about 1000 ms, dozens are possible. Asking for 3
    // proves repetition without depending on exact timing.
    QVERIFY(pinging.records().count(QJsonObject{{"type", 6}}) >= 3);
    QStringList expected{kept, old};
    // connectionIds() is compared with its order, so the expected list is sorted rather than left
    // in the order of connecting.
    expected.sort();
    QCOMPARE(m_hub->connectionIds(), expected);
}

// Two users on one hub show who receives what: a direct message reaches one, a group message its
// members and a broadcast both.
void TestSignalrServer::messagesToConnectionsAndGroups()
{
    WsPeer ann, bob;
    const QString annId = connectWs(ann, "token-ann");
    const QString bobId = connectWs(bob, "token-bob");
    QCOMPARE(m_hub->userOf(bobId), "bob");
    QCOMPARE(m_hub->transportOf(annId), qv::SignalrTransport::WebSockets);
    bob.send(
        record({{"type", 1}, {"invocationId", "0"}, {"target", "Join"}, {"arguments", QJsonArray{"run-1"}}}));
    // The Join call reaches the hub only when the event loop runs, so the membership is awaited.
    // Sending to the group earlier would miss bob.
    QTRY_COMPARE(m_hub->groupMembers("run-1"), QStringList{bobId});

    QVERIFY(m_hub->sendToConnection(annId, "lobby", {QJsonObject{{"n", 1}}}));
    m_hub->sendToGroup("run-1", "question", {1, "two"});
    m_hub->sendToAll("cancelled");
    // The return value tells whether the connection exists, so an unknown id gives false and not
    // an error.
    QVERIFY(!m_hub->sendToConnection("unknown", "lobby"));
    // Unlike a plain send, this carries an invocation id that the client repeats in its answer.
    // The first one is "0".
    const QString invocationId = m_hub->invokeOnConnection(annId, "ask", {});
    QCOMPARE(invocationId, "0");

    const QJsonObject lobby{
        {"type", 1}, {"target", "lobby"}, {"arguments", QJsonArray{QJsonObject{{"n", 1}}}}};
    const QJsonObject cancelled{{"type", 1}, {"target", "cancelled"}, {"arguments", QJsonArray{}}};
    const QJsonObject question{{"type", 1}, {"target", "question"}, {"arguments", QJsonArray{1, "two"}}};
    const QJsonObject ask{{"type", 1}, {"target", "ask"}, {"arguments", QJsonArray{}}, {"invocationId", "0"}};
    // Messages to one connection keep the order of the calls. "question" is missing because ann is
    // not in the group.
    QTRY_COMPARE(ann.messages(), (QList<QJsonObject>{lobby, cancelled, ask}));
    // bob's first message is the completion of his own Join call, so mid(1) drops it before the
    // comparison.
    QTRY_COMPARE(bob.messages().mid(1), (QList<QJsonObject>{question, cancelled}));

    // The client's answer to a server invocation reaches the hub's listeners.
    QSignalSpy received(m_hub, &qv::SignalrHub::messageReceived);
    const QJsonObject answer{{"type", 3}, {"invocationId", "0"}, {"result", 42}};
    // A completion for the hub is handed on whole, together with the public id of the sender, so a
    // test can pair it with its invocation.
    ann.send(record(answer));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().at(0).toString(), annId);
    QCOMPARE(received.first().at(1).toJsonObject(), answer);

    // A connection that leaves leaves its groups.
    bob.socket.close();
    // Group membership is checked only after the hub has noticed the close, since that is the
    // moment it ends.
    QTRY_VERIFY(m_disconnected.contains(bobId + " bob"));
    QVERIFY(m_hub->groupMembers("run-1").isEmpty());
    // Adding and removing from the server side takes effect at once, with no need to run the event
    // loop between the calls.
    m_hub->addToGroup(annId, "run-1");
    m_hub->removeFromGroup(annId, "run-1");
    QVERIFY(m_hub->groupMembers("run-1").isEmpty());
}

// Gives each fault its own connection, so one fault cannot hide another. The disconnect counts at
// the end show which faults end a connection (closing and dropping) and which leave it open
// (stalling and garbage).
void TestSignalrServer::faultHooks()
{
    WsPeer closing, dropped, stalled, garbled;
    const QString closingId = connectWs(closing);
    const QString droppedId = connectWs(dropped);
    const QString stalledId = connectWs(stalled);
    const QString garbledId = connectWs(garbled);

    m_hub->closeConnection(closingId, "Server restarting", true);
    QTRY_VERIFY(closing.closed);
    QCOMPARE(closing.messages(),
             (QList<QJsonObject>{
                 QJsonObject{{"type", 7}, {"error", "Server restarting"}, {"allowReconnect", true}}}));
    QCOMPARE(closing.closeCode, QWebSocketProtocol::CloseCodeNormal);

    // The connection ends without a Close message, so a client sees a plain loss and gets no word
    // on whether to reconnect.
    m_hub->dropConnection(droppedId);
    QTRY_VERIFY(dropped.closed);
    QVERIFY(dropped.messages().isEmpty());

    // A stalled connection stays open but delivers nothing. What happens meanwhile is held back
    // and not lost, as the two messages after the release show.
    m_hub->setStalled(stalledId, true);
    stalled.send(
        record({{"type", 1}, {"invocationId", "0"}, {"target", "Echo"}, {"arguments", QJsonArray{1}}}));
    m_hub->sendToConnection(stalledId, "lobby");
    // There is no signal for "nothing came", so the test gives a wrong delivery 50 ms to show up.
    QTest::qWait(50);
    QVERIFY(stalled.messages().isEmpty());
    m_hub->setStalled(stalledId, false);
    QTRY_COMPARE(stalled.messages().size(), 2);
    // The peer sent its invocation before the hub sent "lobby", yet "lobby" comes out first: it is
    // queued at once, while the invocation is answered only after the hub has received it.
    QCOMPARE(stalled.messages().at(0).value("target").toString(), "lobby");
    QCOMPARE(stalled.messages().at(1).value("result").toInt(), 1);

    m_hub->sendGarbage(garbledId);
    // The handshake answer is 3 bytes long, "{}" and the separator, so anything beyond that is the
    // garbage. mid(3) below skips the same bytes.
    QTRY_VERIFY(garbled.received.size() > 3);
    QVERIFY(!garbled.received.mid(3).isEmpty());
    // The text up to the first separator must fail to parse; a null document is how fromJson()
    // reports that.
    QCOMPARE(QJsonDocument::fromJson(garbled.received.mid(3).split(RS).first()).isNull(), true);
    // Raw bytes go out as given, without a separator added. The connection is still usable after
    // the garbage.
    m_hub->sendRaw(garbledId, "raw");
    QTRY_VERIFY(garbled.received.endsWith("raw"));

    // Only the closed and the dropped connection have ended so far. The stalled and the garbled
    // one are still there for dropAll(), which brings the count to 4.
    QTRY_COMPARE(m_disconnected.size(), 2);
    QVERIFY(m_disconnected.contains(closingId + " ann"));
    QVERIFY(m_disconnected.contains(droppedId + " ann"));
    m_hub->dropAll();
    QTRY_COMPARE(m_disconnected.size(), 4);
    QVERIFY(m_hub->connectionIds().isEmpty());
}

// The event stream is a response that does not end, so it is read over a plain socket while POST
// requests carry the client's side. Answers to those requests arrive on the stream, not in the
// POST responses.
void TestSignalrServer::serverSentEvents()
{
    const QJsonObject negotiated = negotiateOk();
    const QString path = "/hubs/study/livetest?id=" + negotiated.value("connectionToken").toString();
    QTcpSocket stream;
    stream.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(stream.waitForConnected(2000));
    stream.write("GET " + path.toUtf8() +
                 " HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n"
                 "Authorization: Bearer token-ann\r\n\r\n");
    QByteArray received;
    connect(&stream, &QTcpSocket::readyRead, this, [&] { received += stream.readAll(); });
    // A line with just a colon is a comment in the event stream format and is ignored by clients.
    // It shows that the stream is open before any handshake.
    QTRY_VERIFY(received.contains("\r\n\r\n:\r\n"));
    QVERIFY(received.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(received.contains("Content-Type: text/event-stream\r\n"));
    QVERIFY(received.contains("Cache-Control: no-cache,no-store\r\n"));

    // One connection can have one stream at a time, so a second GET is a conflict. The DELETE
    // below is refused because it belongs to long polling.
    QCOMPARE(send("GET", path, "token-ann", {}, "text/event-stream").status, 409);
    QCOMPARE(send("DELETE", path, "token-ann").status, 400);
    QCOMPARE(send("POST", path, "token-ann", record({{"protocol", "json"}, {"version", 1}})).status, 200);
    // Each record becomes one event: "data: ", the JSON, its separator and an empty line. The
    // separator stays although the empty line already ends the event.
    QTRY_VERIFY(received.endsWith(QByteArray("data: {}") + RS + "\r\n\r\n"));
    QCOMPARE(m_connected.size(), 1);
    const QString id = negotiated.value("connectionId").toString();
    QCOMPARE(m_hub->transportOf(id), qv::SignalrTransport::ServerSentEvents);

    QCOMPARE(
        send("POST", path, "token-ann",
             record(
                 {{"type", 1}, {"invocationId", "0"}, {"target", "Echo"}, {"arguments", QJsonArray{"sse"}}}))
            .status,
        200);
    // Compared as text, so key order matters: the object is written with sorted keys,
    // invocationId, result, type.
    QTRY_VERIFY(received.endsWith(QByteArray("data: {\"invocationId\":\"0\",\"result\":\"sse\",\"type\":3}") +
                                  RS + "\r\n\r\n"));

    // Dropping the GET ends the connection.
    stream.abort();
    QTRY_COMPARE(m_disconnected, QStringList{id + " ann"});
    // After the stream has gone the token is forgotten, and a POST gets the same answer as for an
    // unknown id.
    QCOMPARE(send("POST", path, "token-ann", record({{"type", 6}})).status, 404);
}

// Walks through three connections in turn: one closed while no poll waits, one closed during a
// held poll, and one ended by DELETE. In each case a poll answered with 204 marks the end, and
// later ones get 404.
void TestSignalrServer::longPolling()
{
    qv::SignalrHubOptions options;
    // Each poll with nothing to deliver is held this long, so a short value keeps the test quick.
    options.longPollTimeout = 50ms;
    startHub(options);
    const QJsonObject negotiated = negotiateOk();
    const QString id = negotiated.value("connectionId").toString();
    const QString path = "/hubs/study/livetest?id=" + negotiated.value("connectionToken").toString();

    // The first poll only sets the transport and comes back empty, before any handshake. The extra
    // "_" parameter must not disturb the lookup of the id.
    HttpAnswer first = send("GET", path + "&_=1", "token-ann");
    QCOMPARE(first.status, 200);
    QVERIFY(first.body.isEmpty());
    QCOMPARE(send("POST", path, "token-ann", record({{"protocol", "json"}, {"version", 1}})).status, 200);
    // The POST above returned just a status; the handshake answer waits in the hub until this poll
    // collects it.
    QCOMPARE(send("GET", path, "token-ann").body, QByteArray("{}") + RS);
    QCOMPARE(m_connected, QStringList{id + " ann"});
    // Asking for an event stream would change the transport of a running connection, which is
    // refused with 400.
    QCOMPARE(send("GET", path, "token-ann", {}, "text/event-stream").status, 400);

    // An idle poll answers empty after the poll time-out.
    const HttpAnswer idle = send("GET", path, "token-ann");
    QCOMPARE(idle.status, 200);
    QVERIFY(idle.body.isEmpty());

    // Several records wait for the next poll.
    m_hub->sendToConnection(id, "lobby");
    m_hub->sendToConnection(id, "auto", {true});
    const HttpAnswer batch = send("GET", path, "token-ann");
    QCOMPARE(batch.headers.value("content-type"), QByteArray("application/octet-stream"));
    // Both waiting records come in one body, each with its own separator, so a client must split
    // the body and not parse it whole.
    QCOMPARE(parseRecords(batch.body).size(), 2);

    // A Close goes out with a poll; the next poll ends the connection.
    m_hub->closeConnection(id, {}, true);
    // An empty error text leaves the "error" key out entirely, so the expected object has just the
    // type and the reconnect flag.
    QCOMPARE(parseRecords(send("GET", path, "token-ann").body),
             (QList<QJsonObject>{QJsonObject{{"type", 7}, {"allowReconnect", true}}}));
    // 204 tells the client to stop polling. It is given once; after it the connection is unknown.
    QCOMPARE(send("GET", path, "token-ann").status, 204);
    QTRY_COMPARE(m_disconnected, QStringList{id + " ann"});
    QCOMPARE(send("GET", path, "token-ann").status, 404);

    // A Close while a poll waits goes out with that poll; the hub is told at once, and the next poll still
    // has the end.
    const QJsonObject closing = negotiateOk();
    const QString closingId = closing.value("connectionId").toString();
    const QString closingPath = "/hubs/study/livetest?id=" + closing.value("connectionToken").toString();
    QCOMPARE(send("GET", closingPath, "token-ann").status, 200);
    QCOMPARE(send("POST", closingPath, "token-ann", record({{"protocol", "json"}, {"version", 1}})).status,
             200);
    // Collects the handshake answer, so that nothing is waiting and the next poll is really held
    // by the server.
    QCOMPARE(send("GET", closingPath, "token-ann").body, QByteArray("{}") + RS);
    // Started directly on the manager, because send() returns only when the answer is complete and
    // the close has to happen while this poll is open.
    QNetworkRequest heldRequest(m_server->baseUrl().resolved(QUrl(closingPath)));
    heldRequest.setRawHeader("Authorization", "Bearer token-ann");
    QSignalSpy heldReceived(m_server.get(), &qv::HttpServer::requestReceived);
    QNetworkReply *held = m_nam.get(heldRequest);
    // Makes sure that the server has the poll before the close. Otherwise the Close would wait for
    // a later poll, which is the case already tested above.
    QVERIFY(heldReceived.wait(5000));
    m_hub->closeConnection(closingId, {}, true);
    QTRY_VERIFY(held->isFinished());
    QCOMPARE(parseRecords(held->readAll()),
             (QList<QJsonObject>{QJsonObject{{"type", 7}, {"allowReconnect", true}}}));
    held->deleteLater();
    // Checked without waiting, and before the final poll below: the disconnected signal does not
    // depend on the client collecting its 204.
    QCOMPARE(m_disconnected.size(), 2);
    QCOMPARE(send("GET", closingPath, "token-ann").status, 204);
    QCOMPARE(send("GET", closingPath, "token-ann").status, 404);

    // DELETE ends a connection and its pending poll.
    const QJsonObject second = negotiateOk();
    const QString secondPath = "/hubs/study/livetest?id=" + second.value("connectionToken").toString();
    // This first poll selects long polling. Without it the DELETE below would be refused with 400.
    QCOMPARE(send("GET", secondPath, "token-ann").status, 200);
    QNetworkRequest pollRequest(m_server->baseUrl().resolved(QUrl(secondPath)));
    pollRequest.setRawHeader("Authorization", "Bearer token-ann");
    QSignalSpy requested(m_server.get(), &qv::HttpServer::requestReceived);
    QNetworkReply *pending = m_nam.get(pollRequest);
    QVERIFY(requested.wait(5000)); // the poll is held once the server has it
    QCOMPARE(send("DELETE", secondPath, "token-ann").status, 202);
    QTRY_VERIFY(pending->isFinished());
    // The held poll is released with 204, the normal end of a connection, and not left to run into
    // its time-out.
    QCOMPARE(pending->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 204);
    pending->deleteLater();
    QCOMPARE(send("GET", secondPath, "token-ann").status, 404);
}

// Refusals must come as ordinary HTTP answers with their own status lines, before any switch to
// the WebSocket protocol.
void TestSignalrServer::webSocketUpgrades_data()
{
    QTest::addColumn<QString>("idKind"); // none, unknown, valid
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::newRow("accepted") << "valid" << QByteArray("token-ann")
                              << QByteArray("HTTP/1.1 101 Switching Protocols");
    QTest::newRow("no id") << "none" << QByteArray("token-ann") << QByteArray("HTTP/1.1 400 Bad Request");
    QTest::newRow("unknown id") << "unknown" << QByteArray("token-ann")
                                << QByteArray("HTTP/1.1 404 Not Found");
    QTest::newRow("no token") << "valid" << QByteArray() << QByteArray("HTTP/1.1 401 Unauthorized");
}

// Speaks the upgrade over a plain socket to see the status line and headers, which QWebSocket does
// not hand out.
void TestSignalrServer::webSocketUpgrades()
{
    QFETCH(QString, idKind);
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, statusLine);
    QByteArray query;
    if (idKind == "unknown")
        query = "?id=nope";
    else if (idKind == "valid")
        query = "?id=" + negotiateOk().value("connectionToken").toString().toUtf8();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(socket.waitForConnected(2000));
    // The expected Sec-WebSocket-Accept value below is computed from this key, so a fixed key
    // allows a fixed comparison. Change one and the other has to change too.
    socket.write("GET /hubs/study/livetest" + query +
                 " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
                 "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\n" +
                 (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n") + "\r\n");
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    QTRY_VERIFY(received.contains("\r\n\r\n"));
    QVERIFY2(received.startsWith(statusLine + "\r\n"), received.constData());
    // An accepted upgrade must prove that the server processed the key. In the other rows the
    // server must close the TCP connection after its answer.
    if (idKind == "valid" && !token.isEmpty())
        QVERIFY(received.contains("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    else
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
}

void TestSignalrServer::interceptor()
{
    QStringList seen;
    // Sees each request before the hub handles it. Returning a response replaces the hub's own,
    // and returning nothing lets the request go on. The request is noted first, so the answered
    // ones are counted as well.
    m_hub->setInterceptor([&seen](const qv::HttpRequest &request) -> std::optional<qv::HttpResponse> {
        seen.append(QString::fromUtf8(request.method) + ' ' + request.path());
        if (request.path().endsWith("/negotiate") && request.hasQueryItem("redirect"))
            return qv::HttpResponse::json(
                QJsonObject{{"url", "http://elsewhere/hub"}, {"accessToken", "t2"}});
        // Refuses upgrades only, so negotiate and polling still work and the client has something
        // to fall back to.
        if (request.isWebSocketUpgrade())
            return qv::HttpResponse::empty(500);
        return std::nullopt;
    });
    // No token is sent, yet the redirect comes back and not a 401: the interceptor answers before
    // the token is checked.
    QCOMPARE(send("POST", "/hubs/study/livetest/negotiate?negotiateVersion=1&redirect=1").json(),
             (QJsonObject{{"url", "http://elsewhere/hub"}, {"accessToken", "t2"}}));
    // A refused upgrade; the connection can still fall back to another transport.
    const QString token = negotiateOk().value("connectionToken").toString();
    WsPeer peer;
    QNetworkRequest request(wsUrl(token));
    request.setRawHeader("Authorization", "Bearer token-ann");
    peer.socket.open(request);
    // The upgrade never succeeds, so this relies on the disconnected signal that a refused socket
    // gives as well.
    QTRY_VERIFY(peer.closed);
    // The failed upgrade must not use up the token or fix the transport; a plain poll with it
    // still gets 200.
    QCOMPARE(send("GET", "/hubs/study/livetest?id=" + token, "token-ann").status, 200);
    // The four are the redirected negotiate, the ordinary negotiate, the refused upgrade and the
    // poll.
    QCOMPARE(seen.size(), 4);
}

// Sockets and timers need an application object with an event loop but no GUI, so the test also
// runs without a display.
QTEST_GUILESS_MAIN(TestSignalrServer)
#include "tst_signalrserver.moc"
