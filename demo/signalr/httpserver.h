#pragma once

#include "httpexchange.h"
#include "httplimits.h"
#include "httprequest.h"
#include "httpresponse.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

class QWebSocketServer;

namespace qv {

// A small HTTP/1.1 server on one loopback port, with WebSocket upgrades on the same port.
// Routes: method ("" = any) and path; a path ending in "/*" matches that prefix. The most specific route
// wins (exact before prefix, longer prefix first). Unknown path: 404; known path, other method: 405.
// Persistent connections, Content-Length and chunked request bodies; oversized, slow or garbled requests
// get 4xx (see HttpLimits) and the connection is closed.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    using AsyncHandler = std::function<void(HttpExchange *)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const; // http://127.0.0.1:<port>
    void close();

    void route(const QByteArray &method, const QString &path, Handler handler);
    void routeAsync(const QByteArray &method, const QString &path, AsyncHandler handler);

    // Accepted TCP connections still open (WebSockets handed over no longer count).
    int connectionCount() const;

    void setLimits(const HttpLimits &limits) { m_limits = limits; } // for connections accepted later
    const HttpLimits &limits() const { return m_limits; }
    void setMaxBodySize(qint64 bytes) { m_limits.maxBody = bytes; }
    qint64 maxBodySize() const { return m_limits.maxBody; }

signals:
    // Every complete request, before its handler runs (tests inspect headers and queries).
    void requestReceived(const qv::HttpRequest &request);

private:
    friend class HttpConnection;
    struct Route {
        QByteArray method;
        QString path;
        bool prefix = false;
        AsyncHandler handler;
    };

    void onNewConnection();
    void dispatch(HttpExchange *exchange);
    void handOverWebSocket(QTcpSocket *socket, HttpExchange::WebSocketReceiver receiver);
    void onWebSocketReady();

    QTcpServer m_tcp;
    QWebSocketServer *m_webSockets;
    std::vector<Route> m_routes;
    HttpLimits m_limits;
    struct PendingUpgrade {
        QPointer<QTcpSocket> socket; // gone when the WebSocket handshake failed
        QHostAddress address;
        quint16 port;
        HttpExchange::WebSocketReceiver receiver;
    };
    std::vector<PendingUpgrade> m_pendingUpgrades;
};

} // namespace qv
