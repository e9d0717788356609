// Our own server end (the demo backend's SignalR hub) with the conformance suite's hubs and test routes, on
// the same command line as the C# peer, so the suite starts and drives both alike.
// Usage: qv_our_signalr_peer [--port N] [--signing-key K] [--keep-alive-ms N] [--client-timeout-ms N]
//                            [--handshake-timeout-ms N] [--poll-timeout-ms N]
// Prints "PEER <base url>" once it listens; serves until its standard input closes.
#include "httpserver.h"
#include "protocolhub.h"
#include "signalrhub.h"
#include "support/inputwatch.h"
#include "testtokens.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>

using namespace qv;
using namespace qv::test;

namespace {

// Reads the token from the Authorization header first and from the access_token query parameter
// only when the header does not start with "Bearer " exactly. A header with nothing after that
// prefix gives an empty token and does not fall back to the query. The result goes into the
// negotiation log alone.
QString bearerOf(const HttpRequest &request)
{
    const QByteArray header = request.header("authorization");
    if (header.startsWith("Bearer "))
        return QString::fromLatin1(header.mid(7).trimmed());
    return request.queryValue(QStringLiteral("access_token"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption port("port", "port (0: a free one)", "n", "0");
    const QCommandLineOption key("signing-key", "token signing key", "k",
                                 "qv-peer-test-signing-key-0123456789abcdef");
    const QCommandLineOption keepAlive("keep-alive-ms", "server ping interval", "ms", "15000");
    const QCommandLineOption clientTimeout("client-timeout-ms", "client time-out", "ms", "30000");
    const QCommandLineOption handshake("handshake-timeout-ms", "handshake time-out", "ms", "15000");
    const QCommandLineOption poll("poll-timeout-ms", "long poll time-out", "ms", "90000");
    parser.addOptions({port, key, keepAlive, clientTimeout, handshake, poll});
    // process() ends the program itself on an unknown option, so whatever a caller adds to the
    // command line must be one of the six options above.
    parser.process(app);

    const TestTokens tokens(parser.value(key).toUtf8());
    // Written by the token validator and read by the hub's Restricted method. Like tokens and
    // negotiations it is declared before the server and the hub, so it is destroyed after them and
    // the references their lambdas hold stay valid.
    QHash<QString, QString> roles;
    QJsonArray negotiations;

    HttpServer server;
    // As Kestrel: a request body (the HTTP transports' sends) up to its own limit, and WebSocket messages of
    // any size up to the hub's limit on one record.
    HttpLimits limits = server.limits();
    limits.maxBody = 30'000'000;
    // 8 MiB is twice the hub's own 4 MiB limit set below, so a record somewhat over the hub's
    // limit still reaches the hub and is judged there rather than by the HTTP server.
    limits.maxWebSocketMessage = 8 * 1024 * 1024;
    server.setLimits(limits);
    // With port 0 the system picks a free port, so the real address is known only after this call
    // and is printed from baseUrl() further down.
    if (!server.listen(QHostAddress::LocalHost, quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "qv_our_signalr_peer: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    SignalrHubOptions options;
    options.keepAliveInterval = std::chrono::milliseconds(parser.value(keepAlive).toInt());
    options.clientTimeout = std::chrono::milliseconds(parser.value(clientTimeout).toInt());
    options.handshakeTimeout = std::chrono::milliseconds(parser.value(handshake).toInt());
    options.longPollTimeout = std::chrono::milliseconds(parser.value(poll).toInt());
    options.maximumReceiveMessageSize = 4 * 1024 * 1024;
    SignalrHub protocol(&server, QStringLiteral("/hubs/protocol"), options);
    protocol.setTokenValidator([&tokens, &roles](const QString &token) -> std::optional<QString> {
        const std::optional<TestTokens::Claims> claims = tokens.verify(token);
        if (!claims)
            return std::nullopt;
        // The latest accepted token decides: a user who connects as "host" and later with a token
        // without a role is stored with an empty role and loses access to Restricted.
        roles.insert(claims->user, claims->role);
        return claims->user;
    });
    scriptProtocolHub(protocol, &roles);

    // Sees the requests the server receives and logs only POSTs to /hubs/.../negotiate. The status
    // is worked out here from the token, not read from the hub's answer, so it must follow the
    // same check as the validator above.
    QObject::connect(&server, &HttpServer::requestReceived, &app, [&](const HttpRequest &request) {
        const QString path = request.url.path();
        if (request.method != "POST" || !path.startsWith(QLatin1String("/hubs/")) ||
            !path.endsWith(QLatin1String("/negotiate")))
            return;
        const QString token = bearerOf(request);
        // idOf() does not check the signature, so a refused token is still logged under its id:
        // one signed with the wrong key gives its jti with status 401, while a request without a
        // token gives a null jti with 401.
        const QString id = TestTokens::idOf(token);
        negotiations.append(QJsonObject{{"path", path},
                                        {"jti", id.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(id)},
                                        {"status", tokens.verify(token) ? 200 : 401}});
    });
    // Without a lifetime the token lasts 3600 s. A lifetime of 0 or less gives a token that has
    // already expired, which is how a test gets one that verify() refuses.
    server.route("GET", QStringLiteral("/test/token"), [&tokens](const HttpRequest &request) {
        const QString lifetime = request.queryValue(QStringLiteral("lifetime"));
        return HttpResponse::text(
            tokens
                .issue(request.queryValue(QStringLiteral("user")), lifetime.isEmpty() ? 3600 : lifetime.toLongLong(),
                       request.queryValue(QStringLiteral("role")),
                       request.queryValue(QStringLiteral("wrongKey")) == QLatin1String("1"))
                .toUtf8(),
            200, "text/plain");
    });
    server.route("GET", QStringLiteral("/test/negotiations"), [&negotiations](const HttpRequest &) {
        return HttpResponse::text(QJsonDocument(negotiations).toJson(QJsonDocument::Compact), 200,
                                  "application/json");
    });
    server.route("DELETE", QStringLiteral("/test/negotiations"), [&negotiations](const HttpRequest &) {
        negotiations = QJsonArray();
        return HttpResponse::empty(204);
    });

    // Printed only after the hub, its methods and the test routes are in place, because the parent
    // process starts sending requests once it has read this line.
    std::printf("PEER %s\n", qPrintable(server.baseUrl().toString()));
    // Standard output is usually fully buffered when it is a pipe, so without the flush the line
    // could stay in the buffer while exec() runs and the parent would wait in vain.
    std::fflush(stdout);
    quitWhenInputCloses(app);
    return app.exec();
}
