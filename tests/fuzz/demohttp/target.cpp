// Bytes from a client of the demo backend's HTTP server, in pieces with the event loop running between
// them, then the end of the stream: every answer is HTTP, and the connection always ends.
#include "../support/fuzzinput.h"
#include "../support/socketpeer.h"
#include "httpconnection.h"
#include "httpserver.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

using namespace qv;

namespace {

HttpServer *server = nullptr;

void addRoutes(HttpServer *s)
{
    s->route("GET", QStringLiteral("/echo"),
             [](const HttpRequest &request) { return HttpResponse::text(request.queryValue("q").toUtf8()); });
    s->route("POST", QStringLiteral("/echo"), [](const HttpRequest &request) {
        return HttpResponse::text(request.body + request.header("x-tag") + request.bearerToken().toUtf8());
    });
    s->route("", QStringLiteral("/files/*"), [](const HttpRequest &request) {
        return HttpResponse::text(request.path().toUtf8(), request.hasQueryItem("gone") ? 410 : 200);
    });
    s->routeAsync("", QStringLiteral("/later"), [](HttpExchange *exchange) {
        QPointer<HttpExchange> guard(exchange);
        QTimer::singleShot(0, [guard] {
            if (guard)
                guard->respond(HttpResponse::empty(204));
        });
    });
    s->routeAsync("GET", QStringLiteral("/stream"), [](HttpExchange *exchange) {
        exchange->beginStream(200, {{"Content-Type", "text/event-stream"}});
        exchange->write("data: one\r\n\r\n");
        exchange->end();
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    server = new HttpServer;
    server->setMaxBodySize(4096);
    addRoutes(server);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    qv::fuzz::SocketPeer peer;
    QPointer<HttpConnection> connection = new HttpConnection(server, peer.serverSocket());
    while (!input.empty()) {
        peer.write(input.piece());
        qv::fuzz::SocketPeer::spin();
    }
    peer.finishWriting();
    for (int i = 0; i < 100 && connection; ++i) {
        qv::fuzz::SocketPeer::spin();
        peer.received();
    }
    if (connection)
        abort(); // the server holds on to a connection whose client has gone
    const QByteArray &answer = peer.received();
    if (!answer.isEmpty() && !answer.startsWith("HTTP/1.1 "))
        abort();
    return 0;
}
