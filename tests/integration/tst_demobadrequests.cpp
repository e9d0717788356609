// Hostile and mistaken requests to the demo backend over loopback: oversized, malformed, slow, unknown paths
// and methods, a token of another user, an expired token. Each is refused with its status, and a good client
// beside them goes on being served.
#include "demobackend.h"
#include "httpserver.h"
#include "support/demobackendclient.h"
#include "support/rawhttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>

using qv::demo::DemoBackend;
using qv::demo::DemoOptions;
using qv::test::DemoBackendClient;
using qv::test::HttpAnswer;
using qv::test::rawExchange;
using qv::test::rawStatus;

namespace {

// Sends two in-process demo backends requests they must refuse, and checks the status each one
// earns. The data slots build raw bytes, tokens or sizes, and the slot of the same name sends them
// through a plain socket, the HTTP client or a WebSocket. During or after every refusal a valid
// query is run as well, so a server that refuses correctly but stops serving others still fails.
// initTestCase has to run first, because some rows embed the tokens it collects. Both backends
// live as long as the test object, and their state carries over from one slot to the next.
constexpr char recordSeparator = '\x1e';
const QString companiesQuery =
    QStringLiteral("query TeacherMyCompanies { Quorvant_myCompanies { companyId name roleName isActive } }");

// Builds the request by hand, so that a row can send what a proper HTTP client would not. A POST
// states its length even when the body is empty, giving "Content-Length: 0", while a GET or DELETE
// without a body has no such line. The headers argument is pasted in as it is, so each header in
// it must bring its own CRLF.
QByteArray rawRequest(const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                      const QByteArray &headers = {})
{
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!body.isEmpty() || method == "POST")
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

// Ends in CRLF because rawRequest puts the blank line directly after the headers. That also lets
// rows chain header lines, as in json + bearer(token).
QByteArray bearer(const QString &token)
{
    return "Authorization: Bearer " + token.toLatin1() + "\r\n";
}

// Returns null when the server cannot start, which initTestCase checks before using either
// backend. Port 0 lets the system pick a free port, so two backends can run side by side and the
// real port is known only after the start.
std::unique_ptr<DemoBackend> startBackend(int tokenTtlSeconds)
{
    DemoOptions options;
    options.port = 0;
    options.classSize = 4;
    options.tokenTtlSeconds = tokenTtlSeconds;
    auto backend = std::make_unique<DemoBackend>(options);
    // Changes two timeouts in a copy of the current limits and hands the copy back, so everything
    // else in the set keeps its value. Both timeouts must stay well below the 5000 ms that
    // slowRequestsTimeOut waits for its socket to close.
    qv::HttpLimits limits = backend->httpServer().limits();
    limits.requestTimeout = std::chrono::milliseconds(400);
    limits.idleTimeout = std::chrono::milliseconds(800);
    backend->httpServer().setLimits(limits);
    // The move has to be written out: a local inside a conditional expression is not moved by the
    // return itself, and a unique_ptr cannot be copied.
    return backend->start() ? std::move(backend) : nullptr;
}

} // namespace

// Holds one long-lived and one short-lived backend, each with its own client. Raw requests go to
// the long-lived one through port(); the short-lived one is there to issue a token that has run
// out by the time the tests use it.
class TstDemoBadRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoBackend> m_backend;
    std::unique_ptr<DemoBackend> m_shortLived; // its tokens live one second
    // Declared after the backends and therefore destroyed before them, so no client outlives the
    // server it talks to.
    DemoBackendClient m_http;
    DemoBackendClient m_shortLivedHttp;
    QNetworkAccessManager m_nam;
    QString m_teacher;
    QString m_noCoaching;
    QString m_expired;

    quint16 port() const { return m_backend->port(); }

    // A failed check in here returns only from this helper. Qt still marks the running test as
    // failed, but the caller carries on with its next line, so callers must not rely on this
    // having stopped them.
    void verifyGoodClientServed()
    {
        const HttpAnswer answer = m_http.graphql(m_teacher, companiesQuery);
        QCOMPARE(answer.status, 200);
        QVERIFY2(answer.data(QStringLiteral("Quorvant_myCompanies")).toArray().size() >= 2, answer.body);
    }

    // The connection token of a hub connection negotiated with the given bearer token.
    QString negotiate(const QString &token)
    {
        // A refused negotiation has no connectionToken, and the missing value then reads as an
        // empty string. Callers therefore see a failure as an empty id.
        const HttpAnswer answer =
            m_http.post(DemoBackend::hubPath + QStringLiteral("/negotiate?negotiateVersion=1"), {},
                        {{"Authorization", "Bearer " + token.toLatin1()}});
        return answer.json().value(QStringLiteral("connectionToken")).toString();
    }

    // A WebSocket to the hub that has completed the handshake.
    bool openHubSocket(QWebSocket &socket, QByteArray &received)
    {
        const QString id = negotiate(m_teacher);
        QUrl url = m_backend->baseUrl();
        url.setScheme(QStringLiteral("ws"));
        url.setPath(DemoBackend::hubPath);
        url.setQuery(QStringLiteral("id=") + id);
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + m_teacher.toLatin1());
        // Connected before the socket is opened, so the first message cannot be missed. The lambda
        // keeps a reference to received, which the caller must keep alive for as long as messages
        // can arrive.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [&received](const QString &text) { received += text.toUtf8(); });
        // The spy must exist before open() for the same reason, and its wait runs the event loop,
        // which the backend needs in order to answer.
        QSignalSpy connected(&socket, &QWebSocket::connected);
        socket.open(request);
        if (!connected.wait(5000))
            return false;
        socket.sendTextMessage(QStringLiteral("{\"protocol\":\"json\",\"version\":1}") +
                               QChar(recordSeparator));
        // An accepted handshake is answered with an empty object and the separator. An answer that
        // carries anything inside the braces does not match, and the helper returns false after
        // five seconds.
        return QTest::qWaitFor([&] { return received.startsWith(QByteArray("{}") + recordSeparator); }, 5000);
    }

private slots:
    void initTestCase()
    {
        m_backend = startBackend(3600);
        m_shortLived = startBackend(1);
        QVERIFY(m_backend && m_shortLived);
        m_http.setBaseUrl(m_backend->baseUrl());
        m_shortLivedHttp.setBaseUrl(m_shortLived->baseUrl());
        m_teacher = m_http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        m_noCoaching = m_http.accessToken(QStringLiteral("nocoaching@demo.test"), DemoBackend::demoPassword);
        m_expired =
            m_shortLivedHttp.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        QVERIFY(!m_teacher.isEmpty() && !m_noCoaching.isEmpty() && !m_expired.isEmpty());
        // Example: a token issued at second 10 with a life of 1 expires at 11. After 2.1 seconds
        // the clock reads 12, which is past the expiry even if second 11 itself still counts as
        // valid.
        QTest::qWait(2100); // whole seconds: the short-lived token is now past its expiry
    }

    // Each row is a complete request and the status it must get. Qt calls this after initTestCase,
    // which is why rows can use m_teacher, m_noCoaching and m_expired.
    void wireRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        const QByteArray apikey = "apikey: " + DemoBackendClient::apiKey + "\r\n";
        const QByteArray json = "Content-Type: application/json\r\n";
        const QByteArray signIn = R"({"email":"teacher@demo.test","password":"x"})";

        // The length is given because the data contains zero bytes, and a plain literal would end
        // at the first one. The 16 bytes are 11 of hello, 4 of line ends and the literal's own
        // closing zero.
        QTest::newRow("tls hello") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 16)
                                   << 400;
        QTest::newRow("http/2 preface") << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") << 400;
        QTest::newRow("long target") << rawRequest("GET", "/graphql?q=" + QByteArray(10000, 'x')) << 414;
        QTest::newRow("header flood")
            << rawRequest("GET", "/graphql", {}, QByteArray("X-A: 1\r\n").repeated(200)) << 431;
        QTest::newRow("huge header") << rawRequest("GET", "/graphql", {},
                                                   "X-A: " + QByteArray(70000, 'a') + "\r\n")
                                     << 431;
        // Only the head is sent, announcing 5,000,000 bytes that never follow. The 413 must come
        // from the announced length alone; a server that waited for the body would run into its
        // timeout instead.
        QTest::newRow("body too large")
            << QByteArray("POST /graphql HTTP/1.1\r\nContent-Length: 5000000\r\n\r\n") << 413;
        // "name " repeated 4000 times makes a query of just over 20,000 characters. The request is
        // valid JSON with a valid token, so the length of the document is the only thing left to
        // refuse.
        const QByteArray longDocument =
            QJsonDocument(QJsonObject{{QStringLiteral("query"),
                                       QStringLiteral("query TeacherMyCompanies { Quorvant_myCompanies { ") +
                                           QStringLiteral("name ").repeated(4000) + QStringLiteral("} }")}})
                .toJson(QJsonDocument::Compact);
        QTest::newRow("graphql document too long")
            << rawRequest("POST", "/graphql", longDocument, json + bearer(m_teacher)) << 413;
        // This row and the next carry no token and still expect 400, so the body has to be checked
        // before the token. The row after them has a proper body and gets 401.
        QTest::newRow("graphql body not json") << rawRequest("POST", "/graphql", "{\"query\":", json) << 400;
        QTest::newRow("graphql without a query") << rawRequest("POST", "/graphql", "{}", json) << 400;
        QTest::newRow("graphql without a token")
            << rawRequest("POST", "/graphql", R"({"query":"{ Quorvant_myCompanies { name } }"})", json)
            << 401;
        QTest::newRow("graphql by GET") << rawRequest("GET", "/graphql?query=x") << 405;
        QTest::newRow("unknown path") << rawRequest("GET", "/admin") << 404;
        QTest::newRow("unknown method") << rawRequest("BREW", "/graphql") << 405;
        QTest::newRow("sign-in by GET") << rawRequest("GET", "/auth/v1/token?grant_type=password") << 405;
        QTest::newRow("sign-in without key")
            << rawRequest("POST", "/auth/v1/token?grant_type=password", signIn, json) << 401;
        QTest::newRow("sign-in with another key")
            << rawRequest("POST", "/auth/v1/token?grant_type=password", signIn, json + "apikey: nope\r\n")
            << 401;
        QTest::newRow("sign-in body not json")
            << rawRequest("POST", "/auth/v1/token?grant_type=password", "email=x", json + apikey) << 400;
        QTest::newRow("unknown grant")
            << rawRequest("POST", "/auth/v1/token?grant_type=magic", signIn, json + apikey) << 400;
        QTest::newRow("unknown refresh token")
            << rawRequest("POST", "/auth/v1/token?grant_type=refresh_token", R"({"refresh_token":"abc"})",
                          json + apikey)
            << 400;
        QTest::newRow("logout without token") << rawRequest("POST", "/auth/v1/logout", {}, apikey) << 401;
        QTest::newRow("report without token")
            << rawRequest("GET", "/study/v1/live-tests/run-1001/report.csv") << 401;
        QTest::newRow("report by DELETE")
            << rawRequest("DELETE", "/study/v1/live-tests/run-1001/report.csv", {}, bearer(m_teacher)) << 405;
        QTest::newRow("report of another coaching")
            << rawRequest("GET", "/study/v1/live-tests/run-1001/report.csv", {}, bearer(m_noCoaching)) << 404;
        QTest::newRow("negotiate without token")
            << rawRequest("POST", "/hubs/study/livetest/negotiate?negotiateVersion=1") << 401;
        // Swaps the last four characters and keeps the length, so the token differs from a good
        // one only at its end.
        QTest::newRow("negotiate with a forged token")
            << rawRequest("POST", "/hubs/study/livetest/negotiate?negotiateVersion=1", {},
                          bearer(m_teacher.chopped(4) + "AAAA"))
            << 401;
        // m_expired was issued by m_shortLived, while wireRefusals sends every row to m_backend.
        QTest::newRow("negotiate with another backend's token")
            << rawRequest("POST", "/hubs/study/livetest/negotiate?negotiateVersion=1", {}, bearer(m_expired))
            << 401;
        QTest::newRow("hub without connection id")
            << rawRequest("GET", "/hubs/study/livetest", {}, bearer(m_teacher)) << 400;
        QTest::newRow("hub with an unknown connection")
            << rawRequest("GET", "/hubs/study/livetest?id=nothing", {}, bearer(m_teacher)) << 404;
    }

    // QTEST compares with the named column of the current row, so status needs no fetch of its
    // own.
    void wireRefusals()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray answer = rawExchange(port(), bytes);
        QTEST(rawStatus(answer), "status");
        verifyGoodClientServed();
    }

    // An expired token gets 401 from the plain endpoints, but GraphQL answers 200 and puts the
    // refusal in its error code. An empty code means that the answer carries none.
    void tokensOfOthersAndExpiredTokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString negotiate = DemoBackend::hubPath + QStringLiteral("/negotiate?negotiateVersion=1");
        const QString report = QStringLiteral("/study/v1/live-tests/run-1001/report.csv");
        QTest::newRow("expired: negotiate") << m_expired << QByteArray("POST") << negotiate << 401 << "";
        QTest::newRow("expired: report") << m_expired << QByteArray("GET") << report << 401 << "";
        QTest::newRow("expired: graphql")
            << m_expired << QByteArray("POST") << "/graphql" << 200 << "AUTH_NOT_AUTHENTICATED";
        QTest::newRow("expired: logout") << m_expired << QByteArray("POST") << "/auth/v1/logout" << 401 << "";
    }

    void tokensOfOthersAndExpiredTokens()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        const QByteArray body = path == QLatin1String("/graphql")
                                    ? QJsonDocument(QJsonObject{{QStringLiteral("query"), companiesQuery}})
                                          .toJson(QJsonDocument::Compact)
                                    : QByteArray();
        const HttpAnswer answer = m_shortLivedHttp.send(
            verb, path, body,
            {{"Authorization", "Bearer " + token.toLatin1()}, {"apikey", DemoBackendClient::apiKey}});
        QTEST(answer.status, "status");
        QTEST(answer.errorCode(), "code");
        // The same backend still signs in and serves a fresh token.
        const QString fresh =
            m_shortLivedHttp.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        // The fresh token lives one second as well, so it has to be used at once.
        QCOMPARE(m_shortLivedHttp.graphql(fresh, companiesQuery).status, 200);
    }

    // A hub connection is its user's: another user's token cannot read or write it.
    void hubConnectionOfAnotherUser_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("poll") << QByteArray("GET");
        QTest::newRow("send") << QByteArray("POST");
    }

    void hubConnectionOfAnotherUser()
    {
        QFETCH(QByteArray, verb);
        const QString id = negotiate(m_teacher);
        QVERIFY(!id.isEmpty());
        // The id is real and the token is valid, but they belong to different users. That is 403,
        // unlike the 404 that an unknown id gets in wireRefusals_data.
        const HttpAnswer answer =
            m_http.send(verb, DemoBackend::hubPath + QStringLiteral("?id=") + id, "{}\x1e",
                        {{"Authorization", "Bearer " + m_noCoaching.toLatin1()}});
        QCOMPARE(answer.status, 403);
        verifyGoodClientServed();
    }

    void slowRequestsTimeOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status"); // 0: closed without an answer
        QTest::newRow("head trickles")
            << QByteArray("POST /graphql HTTP/1.1\r\nHost: x\r\nContent-Le") << 408;
        QTest::newRow("body trickles")
            << QByteArray("POST /graphql HTTP/1.1\r\nContent-Length: 500\r\n\r\n{\"query\":") << 408;
        QTest::newRow("opened, nothing sent") << QByteArray() << 0;
    }

    void slowRequestsTimeOut()
    {
        QFETCH(QByteArray, bytes);
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, port());
        // This blocking wait works although the backend shares the thread: the system completes
        // the connection from the listen queue before the backend has accepted it.
        QVERIFY(slow.waitForConnected(2000));
        slow.write(bytes);
        verifyGoodClientServed();
        // The test never closes its side, so reaching this state means that the server hung up.
        // Bytes received before the close can still be read afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(slow.state(), QAbstractSocket::UnconnectedState, 5000);
        QTEST(rawStatus(slow.readAll()), "status");
    }

    void webSocketMessagesOverTheLimits_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("closeCode");
        QTest::addColumn<bool>("closeRecord"); // the hub says goodbye with an error first
        // The sizes are 65,536 and 2,097,152 characters of ASCII, so bytes and characters agree.
        // Code 1000 is a normal close and 1009 means that the message was too big.
        QTest::newRow("one record over the hub's limit") << 64 * 1024 << 1000 << true;
        QTest::newRow("message over the server's limit") << 2 * 1024 * 1024 << 1009 << false;
    }

    void webSocketMessagesOverTheLimits()
    {
        QFETCH(int, size);
        QWebSocket socket;
        QByteArray received;
        QVERIFY(openHubSocket(socket, received));
        // The text contains no record separator, so to the hub it is the start of one record that
        // never ends.
        socket.sendTextMessage(QString(size, u'a'));
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
        QTEST(int(socket.closeCode()), "closeCode");
        QTEST(received.contains("Connection closed with an error."), "closeRecord");
        verifyGoodClientServed();
    }

    // Many bad requests at once: each is answered and its connection closed, so nothing is left holding
    // memory once the flood is over.
    void floodOfBadRequestsLeavesNothingBehind()
    {
        // Six kinds over 300 connections give 50 of each. Two of them stop short of what they
        // promise, in the head or in the body, so part of the flood stays open until the server
        // gives up on it.
        const QList<QByteArray> kinds{
            rawRequest("GET", "/x" + QByteArray(9000, 'x')),
            rawRequest("GET", "/graphql", {}, "X-A: " + QByteArray(70000, 'a') + "\r\n"),
            QByteArray("POST /graphql HTTP/1.1\r\nContent-Length: 900000\r\n\r\n") + QByteArray(100000, 'b'),
            QByteArray("garbage\r\n\r\n"),
            QByteArray("GET /graphql HTTP/1.1\r\nHost: x\r\n"), // never ends
            rawRequest("POST", "/graphql", "{\"query\": 1}", "Content-Type: application/json\r\n"),
        };
        constexpr int connections = 300;
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < connections; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, port());
            const QByteArray bytes = kinds.at(i % kinds.size());
            // Writes as soon as each socket connects. Using the socket as context ties the lambda
            // to its lifetime, so the raw pointer cannot outlive it.
            QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(),
                             [s = socket.get(), bytes] { s->write(bytes); });
            sockets.push_back(std::move(socket));
        }
        // Runs the event loop while the flood is under way, so the good query competes with the
        // bad ones.
        verifyGoodClientServed();
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(sockets.begin(), sockets.end(),
                        [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; }),
            15000);
        // A connection closed without an answer has no status in the 400 range and is not counted,
        // so the comparison below demands an answer on every socket.
        int refused = 0;
        for (const auto &socket : sockets) {
            const int status = rawStatus(socket->readAll());
            refused += status >= 400 && status < 500;
        }
        QCOMPARE(refused, connections);
        // Retried, because the server may let go of its side a little after the client has seen
        // the close.
        QTRY_COMPARE(m_backend->httpServer().connectionCount(), 0);
        verifyGoodClientServed();
    }
};

// Sets up a core application without a GUI, which gives the sockets their event loop and lets the
// test run without a display.
QTEST_GUILESS_MAIN(TstDemoBadRequests)
#include "tst_demobadrequests.moc"
