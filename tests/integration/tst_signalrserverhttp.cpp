// The loopback HTTP/1.1 server under the hub: routing, statuses, bodies, persistent connections and
// garbage on the wire, over real sockets.
#include "httpserver.h"
#include "support/httpanswer.h"
#include "support/rawhttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

using qv::test::HttpAnswer;
using qv::test::rawExchange;

namespace {

// Sends one request with the given method and hands back the finished answer. Going through
// sendCustomRequest lets one helper serve GET, POST, PUT and PATCH alike, which the table in
// routes_data() relies on.
HttpAnswer request(QNetworkAccessManager &nam, const QByteArray &method, const QUrl &url,
                   const QByteArray &body = {})
{
    QNetworkRequest request(url);
    // The content type is set only when there is a body to describe, so bodiless requests go out
    // without that header.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    return HttpAnswer::of(nam.sendCustomRequest(request, method, body), 5000);
}

} // namespace

// Each test talks to a server of its own on the loopback interface. Well-formed requests go
// through QNetworkAccessManager. Those that need exact bytes on the wire, such as pipelined,
// garbled or unfinished ones, use rawExchange() or a plain QTcpSocket, because the access manager
// would never send them.
class TestSignalrServerHttp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void routes_data();
    void routes();
    void keepsConnectionsAndBodies();
    void garbledRequests_data();
    void garbledRequests();
    void slowRequestsTimeOut_data();
    void slowRequestsTimeOut();
    void answersLaterAndStreams();
    void notesAClientThatLeaves();

private:
    // Qt Test calls init() and cleanup() around every row of a data-driven test, so changed limits
    // and added routes never reach the next row.
    std::unique_ptr<qv::HttpServer> m_server;
    QNetworkAccessManager m_nam;
    // Builds the address from the running server, so no port is written down in the tests. Valid
    // only between init() and cleanup(), since it dereferences m_server.
    QUrl url(const QString &path) const { return m_server->baseUrl().resolved(QUrl(path)); }
};

void TestSignalrServerHttp::init()
{
    m_server = std::make_unique<qv::HttpServer>();
    QVERIFY(m_server->listen());
    m_server->route("GET", "/graphql", [](const qv::HttpRequest &) { return qv::HttpResponse::text("get"); });
    m_server->route("POST", "/graphql",
                    [](const qv::HttpRequest &r) { return qv::HttpResponse::text("post:" + r.body); });
    // The handler echoes the path it was given, which shows that the wildcard covers several
    // segments: /media/a/b.png comes back whole.
    m_server->route("GET", "/media/*",
                    [](const qv::HttpRequest &r) { return qv::HttpResponse::text(r.path().toUtf8()); });
    // Registered after the wildcard that also matches this path. A router that simply took the
    // first match would answer "/media/special" instead of "exact".
    m_server->route("GET", "/media/special",
                    [](const qv::HttpRequest &) { return qv::HttpResponse::text("exact"); });
    // An empty method stands for any method. The handler echoes the method, so PATCH coming back
    // proves the real one was passed through.
    m_server->route("", "/any", [](const qv::HttpRequest &r) { return qv::HttpResponse::text(r.method); });
    // Joins the decoded query value and a header with "|", so one answer shows both. Without
    // X-Custom nothing follows the bar.
    m_server->route("GET", "/query", [](const qv::HttpRequest &r) {
        return qv::HttpResponse::text(r.queryValue("q").toUtf8() + "|" + r.header("X-Custom"));
    });
    // The exception must end as a 500 with an empty body: the server goes on running and the text
    // "handler fault" stays out of the answer.
    m_server->route("GET", "/throws", [](const qv::HttpRequest &) -> qv::HttpResponse {
        throw std::runtime_error("handler fault");
    });
    // Kept small so that the size rows of garbledRequests_data() can exceed it with a number
    // alone: 5000 as a declared length, and hexadecimal 800, which is 2048, as a chunk size.
    m_server->setMaxBodySize(1024);
}

void TestSignalrServerHttp::cleanup()
{
    m_server.reset();
}

void TestSignalrServerHttp::routes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("exact GET") << QByteArray("GET") << "/graphql" << 200 << QByteArray("get");
    QTest::newRow("exact POST with body") << QByteArray("POST") << "/graphql" << 200 << QByteArray("post:{}");
    // The path is known but has no PUT handler, so the answer is 405 and not 404. routes() also
    // checks the Allow header for this status.
    QTest::newRow("wrong method") << QByteArray("PUT") << "/graphql" << 405 << QByteArray();
    QTest::newRow("unknown path") << QByteArray("GET") << "/nothing" << 404 << QByteArray();
    QTest::newRow("prefix") << QByteArray("GET") << "/media/a/b.png" << 200 << QByteArray("/media/a/b.png");
    QTest::newRow("exact beats prefix")
        << QByteArray("GET") << "/media/special" << 200 << QByteArray("exact");
    QTest::newRow("any method") << QByteArray("PATCH") << "/any" << 200 << QByteArray("PATCH");
    // The query has to be split before it is decoded. %20 becomes a space and %26 becomes "&",
    // giving "a b&c"; decoding first would cut the value at the ampersand and leave "a b".
    QTest::newRow("decoded query") << QByteArray("GET") << "/query?q=a%20b%26c" << 200
                                   << QByteArray("a b&c|");
    QTest::newRow("failing handler") << QByteArray("GET") << "/throws" << 500 << QByteArray();
}

void TestSignalrServerHttp::routes()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // Only POST rows carry a body, always "{}", which is where the expected "post:{}" comes from.
    const HttpAnswer reply =
        request(m_nam, method, url(path), method == "POST" ? QByteArray("{}") : QByteArray());
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, body);
    if (status == 405)
        QCOMPARE(reply.header("Allow"), QByteArray("GET, POST"));
}

void TestSignalrServerHttp::keepsConnectionsAndBodies()
{
    // Two requests on one connection (the second pipelined), then a chunked body, then Connection: close.
    const QByteArray answer =
        rawExchange(m_server->port(),
                    "GET /graphql HTTP/1.1\r\nHost: x\r\n\r\n"
                    "GET /query?q=1 HTTP/1.1\r\nHost: x\r\nX-Custom: yes\r\n\r\n"
                    "POST /graphql HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
                    "chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n"
                    "POST /graphql HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    // One 200 for each of the four requests sent in a single write. A body read too short or too
    // long would shift the start of the next request and lower this count.
    QCOMPARE(answer.count("HTTP/1.1 200 OK"), 4);
    // The blank line before each expected body ties it to the end of a head, so a match inside a
    // header cannot pass.
    QVERIFY(answer.contains("\r\n\r\nget"));
    QVERIFY(answer.contains("\r\n\r\n1|yes"));
    // The chunks are 3 bytes "abc" and 2 bytes "de", ended by the 0 chunk, so the handler sees
    // "abcde". The ";x=y" after the second size is a chunk extension and must not reach the body.
    QVERIFY(answer.contains("\r\n\r\npost:abcde"));
    // The last request asks for the connection to be closed. Its answer has to repeat that header
    // and be the very last thing received.
    QVERIFY(answer.endsWith("Connection: close\r\n\r\npost:ok"));
}

void TestSignalrServerHttp::garbledRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("statusLine");
    // Each row pairs raw bytes with the status line they must earn.
    QTest::newRow("not http") << QByteArray("hello there\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
    // The length is passed explicitly because the data holds zero bytes. Built from the pointer
    // alone, the array would end before the first of them, after four bytes.
    QTest::newRow("binary") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n", 14)
                            << QByteArray("HTTP/1.1 400 Bad Request");
    QTest::newRow("bad version") << QByteArray("GET / HTTP/2.0\r\n\r\n")
                                 << QByteArray("HTTP/1.1 400 Bad Request");
    QTest::newRow("bad header") << QByteArray("GET / HTTP/1.1\r\nno colon here\r\n\r\n")
                                << QByteArray("HTTP/1.1 400 Bad Request");
    // A negative length is malformed, so the answer is 400 and not the 413 given for a number that
    // is merely too large.
    QTest::newRow("bad length") << QByteArray("POST /graphql HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
                                << QByteArray("HTTP/1.1 400 Bad Request");
    // No body follows the head. The refusal has to come from the declared 5000 against the limit
    // of 1024, without waiting for data.
    QTest::newRow("body too large") << QByteArray("POST /graphql HTTP/1.1\r\nContent-Length: 5000\r\n\r\n")
                                    << QByteArray("HTTP/1.1 413 Payload Too Large");
    // Chunk sizes are hexadecimal, so 800 means 2048 bytes, over the limit of 1024. Only the size
    // line is sent, so the server must refuse before any chunk data arrives.
    QTest::newRow("chunks too large")
        << QByteArray("POST /graphql HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "800\r\n")
        << QByteArray("HTTP/1.1 413 Payload Too Large");
    // "zz" is not a hexadecimal number, so the chunk has no readable size.
    QTest::newRow("bad chunk") << QByteArray(
                                      "POST /graphql HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                               << QByteArray("HTTP/1.1 400 Bad Request");
    QTest::newRow("unknown coding") << QByteArray("POST /graphql HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n")
                                    << QByteArray("HTTP/1.1 501 Not Implemented");
    // The header line of 70 KiB never ends. The server has to give up on the amount received, as
    // the end of the head never comes.
    QTest::newRow("endless head") << QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(70 * 1024, 'a')
                                  << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
    // This request line is complete, 9 KiB long, and is refused for its length. The next row sends
    // 20 KiB without a line end, so there the server must answer before it has seen a whole line.
    QTest::newRow("long request line")
        << QByteArray("GET /") + QByteArray(9 * 1024, 'a') + QByteArray(" HTTP/1.1\r\n\r\n")
        << QByteArray("HTTP/1.1 414 URI Too Long");
    QTest::newRow("endless request line")
        << QByteArray("GET /") + QByteArray(20 * 1024, 'a') << QByteArray("HTTP/1.1 414 URI Too Long");
    // The 101 headers come to only about 900 bytes, far less than the 9 KiB request line above, so
    // it is their number that must trigger the 431.
    QByteArray manyHeaders = "GET /graphql HTTP/1.1\r\n";
    for (int i = 0; i < 101; ++i)
        manyHeaders += "X-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("too many headers") << manyHeaders + "\r\n"
                                      << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
}

void TestSignalrServerHttp::garbledRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, statusLine);
    const QByteArray answer = rawExchange(m_server->port(), bytes);
    // Adding the line break makes the whole status line match, not just its beginning. On failure
    // the first 80 bytes received are shown.
    QVERIFY2(answer.startsWith(statusLine + "\r\n"), answer.left(80).constData());
    // After a request it could not parse, the server cannot tell where the next one would start,
    // so the connection must not be reused.
    QVERIFY(answer.contains("Connection: close"));
    // The server is still fine afterwards.
    QCOMPARE(request(m_nam, "GET", url("/graphql")).status, 200);
}

void TestSignalrServerHttp::slowRequestsTimeOut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("answer"); // what arrives before the server closes
    QTest::newRow("head never ends") << QByteArray("GET /graphql HTTP/1.1\r\nHost: x\r\n")
                                     << QByteArray("HTTP/1.1 408 Request Timeout");
    QTest::newRow("body never ends")
        << QByteArray("POST /graphql HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly a part")
        << QByteArray("HTTP/1.1 408 Request Timeout");
    QTest::newRow("chunks never end")
        << QByteArray("POST /graphql HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab")
        << QByteArray("HTTP/1.1 408 Request Timeout");
    // A client that never sends a byte is dropped without any answer, so nothing is expected here.
    QTest::newRow("nothing sent") << QByteArray() << QByteArray();
    // The request was answered in full, so the idle connection is closed silently: one 200 and no
    // 408 after it.
    QTest::newRow("idle after an answer")
        << QByteArray("GET /graphql HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("HTTP/1.1 200 OK");
}

void TestSignalrServerHttp::slowRequestsTimeOut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, answer);
    // Starts from the current limits so that only the two timeouts change. They are short enough
    // for the closing to fall well within the 5 seconds allowed below.
    qv::HttpLimits limits = m_server->limits();
    limits.requestTimeout = std::chrono::milliseconds(300);
    limits.idleTimeout = std::chrono::milliseconds(500);
    m_server->setLimits(limits);

    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(slow.waitForConnected(2000));
    slow.write(bytes);
    // Others are served meanwhile.
    QCOMPARE(request(m_nam, "GET", url("/graphql")).status, 200);
    // This wait keeps the event loop running, which the socket needs to notice that the server has
    // closed.
    QTRY_COMPARE_WITH_TIMEOUT(slow.state(), QAbstractSocket::UnconnectedState, 5000);
    const QByteArray received = slow.readAll();
    QVERIFY2(received.startsWith(answer), received.left(80).constData());
    // startsWith() accepts anything when the expected answer is empty, so the count is what checks
    // "nothing sent". For the other rows it rules out a second answer, such as a 408 following the
    // 200.
    QCOMPARE(received.count("HTTP/1.1"), answer.isEmpty() ? 0 : 1);
}

void TestSignalrServerHttp::answersLaterAndStreams()
{
    // A QPointer turns null when its object is destroyed, so the test can hold the exchange
    // without owning it.
    QPointer<qv::HttpExchange> held;
    // The handler returns without answering and only keeps the exchange, which must leave the
    // request open until respond() is called.
    m_server->routeAsync("GET", "/later", [&held](qv::HttpExchange *exchange) { held = exchange; });
    m_server->routeAsync("GET", "/stream", [](qv::HttpExchange *exchange) {
        exchange->beginStream(200, {{"Content-Type", "text/event-stream"}});
        exchange->write("one\n");
        // The pause makes the two lines separate writes. With the exchange as context object, the
        // timer does not fire into it once it has been destroyed.
        QTimer::singleShot(20, exchange, [exchange] {
            exchange->write("two\n");
            exchange->end();
        });
    });

    QNetworkReply *later = m_nam.get(QNetworkRequest(url("/later")));
    QTRY_VERIFY(held);
    // Checked once the handler has run and before respond(), to show that returning from the
    // handler does not finish the request.
    QVERIFY(!later->isFinished());
    held->respond(qv::HttpResponse::json(QJsonObject{{"late", true}}, 201));
    QTRY_VERIFY(later->isFinished());
    QCOMPARE(later->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    QCOMPARE(later->readAll(), QByteArray(R"({"late":true})"));
    later->deleteLater();

    const HttpAnswer stream = request(m_nam, "GET", url("/stream"));
    QCOMPARE(stream.status, 200);
    // The client must see the two writes joined, with nothing of the transfer's framing left in
    // the body.
    QCOMPARE(stream.body, QByteArray("one\ntwo\n"));
}

void TestSignalrServerHttp::notesAClientThatLeaves()
{
    QPointer<qv::HttpExchange> held;
    bool gone = false;
    m_server->routeAsync("GET", "/later", [&](qv::HttpExchange *exchange) {
        held = exchange;
        connect(exchange, &qv::HttpExchange::clientGone, this, [&gone] { gone = true; });
    });
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(socket.waitForConnected(2000));
    socket.write("GET /later HTTP/1.1\r\nHost: x\r\n\r\n");
    QTRY_VERIFY(held);
    // abort() drops the connection at once. It has to come after the handler has run, otherwise
    // there would be no exchange to notify.
    socket.abort();
    QTRY_VERIFY(gone);
    QTRY_VERIFY(!held); // the exchange is cleaned up; answering late is not possible
}

QTEST_GUILESS_MAIN(TestSignalrServerHttp)
#include "tst_signalrserverhttp.moc"
