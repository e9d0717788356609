/*
 * Accepts TCP connections, matches their requests against the registered routes and completes
 * WebSocket upgrades. Each accepted socket gets an HttpConnection, which calls dispatch for every
 * whole request; dispatch picks one route and runs its handler, which may answer at once or later.
 * An accepted upgrade returns through handOverWebSocket, which notes the receiver in
 * m_pendingUpgrades until onWebSocketReady finds it by the client's address and port.
 */
#include "httpserver.h"

#include "httpconnection.h"

#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <limits>

namespace qv {

HttpServer::HttpServer(QObject *parent)
    : QObject(parent),
      m_webSockets(new QWebSocketServer(QStringLiteral("qv"), QWebSocketServer::NonSecureMode, this))
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
    connect(m_webSockets, &QWebSocketServer::newConnection, this, &HttpServer::onWebSocketReady);
}

HttpServer::~HttpServer()
{
    m_tcp.close();
}

bool HttpServer::listen(const QHostAddress &address, quint16 port)
{
    // Qt's default backlog of 50 overflows under a burst of clients; the kernel then drops handshakes and
    // data, and clients past the backlog can lose the answer to what they sent.
    m_tcp.setListenBacklogSize(1024);
    return m_tcp.listen(address, port);
}

quint16 HttpServer::port() const
{
    return m_tcp.serverPort();
}

QUrl HttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    const QHostAddress address = m_tcp.serverAddress();
    // A wildcard address is for listening, not for connecting, so the loopback address stands in
    // for it, as it does while the server is not listening.
    url.setHost(address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address.isNull()
                    ? QStringLiteral("127.0.0.1")
                    : address.toString());
    url.setPort(port());
    return url;
}

int HttpServer::connectionCount() const
{
    // Connections are direct children of the server. One that is finished still counts until its
    // deferred deletion has run.
    return int(findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly).size());
}

void HttpServer::close()
{
    // Stops accepting new clients; connections already open carry on.
    m_tcp.close();
}

void HttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    routeAsync(method, path, [handler = std::move(handler)](HttpExchange *exchange) {
        exchange->respond(handler(exchange->request()));
    });
}

void HttpServer::routeAsync(const QByteArray &method, const QString &path, AsyncHandler handler)
{
    Route route;
    route.method = method.toUpper();
    route.prefix = path.endsWith(QLatin1String("/*"));
    route.path = route.prefix ? path.chopped(1) : path;
    route.handler = std::move(handler);
    m_routes.push_back(std::move(route));
}

void HttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_tcp.nextPendingConnection())
        new HttpConnection(this, socket);
}

void HttpServer::dispatch(HttpExchange *exchange)
{
    // A slot on requestReceived may answer the request itself or cause the exchange to be deleted;
    // in both cases no route is run.
    QPointer<HttpExchange> guard(exchange);
    emit requestReceived(exchange->request());
    if (!guard || exchange->isAnswered())
        return;

    const QString path = exchange->request().path();
    const QByteArray method = exchange->request().method;
    const Route *best = nullptr;
    QByteArrayList allowed;
    // An exact path outranks any prefix, and a longer prefix a shorter one: for "/a/b/c", "/a/b/"
    // with 5 characters beats "/a/" with 3. On a tie the route registered first stays.
    auto rank = [](const Route &r) {
        return r.prefix ? r.path.size() : std::numeric_limits<qsizetype>::max();
    };
    for (const Route &r : m_routes) {
        const bool matches = r.prefix ? path.startsWith(r.path) : path == r.path;
        if (!matches)
            continue;
        // A route with an empty method takes any method. Otherwise a route that fits by path alone
        // is remembered for the Allow header, which turns a 404 into a 405.
        if (!r.method.isEmpty() && r.method != method) {
            if (!allowed.contains(r.method))
                allowed.append(r.method);
            continue;
        }
        if (!best || rank(r) > rank(*best))
            best = &r;
    }
    if (!best) {
        if (allowed.isEmpty())
            exchange->respond(HttpResponse::empty(404));
        else
            exchange->respond(HttpResponse::empty(405).withHeader("Allow", allowed.join(", ")));
        return;
    }
    try {
        best->handler(exchange);
    } catch (const std::exception &e) {
        qWarning("HTTP handler for %s failed: %s", qPrintable(path), e.what());
        // The handler may have answered, or lost the exchange, before it threw. The warning above
        // uses a copy of the path for the same reason.
        if (guard && !exchange->isAnswered())
            exchange->respond(HttpResponse::empty(500));
    }
}

void HttpServer::handOverWebSocket(QTcpSocket *socket, HttpExchange::WebSocketReceiver receiver)
{
    // The WebSocket server deletes the socket once it disconnects but never takes it as a child, and a
    // QWebSocket does not own the socket it was upgraded from: one still open goes with this server.
    socket->setParent(this);
    // Drops entries whose socket is gone, and any older one with the same address and port: a
    // client port can be reused, and the old receiver would then be found first.
    std::erase_if(m_pendingUpgrades, [socket](const PendingUpgrade &p) {
        return !p.socket || (p.port == socket->peerPort() && p.address == socket->peerAddress());
    });
    // Stored before handleConnection, so the receiver can be found whenever the handshake
    // completes.
    m_pendingUpgrades.push_back({socket, socket->peerAddress(), socket->peerPort(), std::move(receiver)});
    socket->setReadBufferSize(0); // the WebSocket's own message limit applies from here on
    m_webSockets->handleConnection(socket);
}

void HttpServer::onWebSocketReady()
{
    while (QWebSocket *socket = m_webSockets->nextPendingConnection()) {
        auto it = std::find_if(m_pendingUpgrades.begin(), m_pendingUpgrades.end(), [socket](const auto &p) {
            return p.port == socket->peerPort() && p.address == socket->peerAddress();
        });
        // Without a matching entry nobody would own the socket, so it is closed and deleted here.
        if (it == m_pendingUpgrades.end()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(quint64(m_limits.maxWebSocketMessage));
        socket->setMaxAllowedIncomingFrameSize(quint64(m_limits.maxWebSocketMessage));
        // The receiver is moved out and its entry erased before the call, because the receiver may
        // start work that changes the list and invalidates the iterator.
        auto receiver = std::move(it->receiver);
        m_pendingUpgrades.erase(it);
        receiver(socket);
    }
}

} // namespace qv
