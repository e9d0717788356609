#pragma once

#include "httpexchange.h"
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
// Persistent connections, Content-Length and chunked request bodies; oversized or garbled requests get
// 413/400 and the connection is closed.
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

    void setMaxBodySize(qint64 bytes) { m_maxBodySize = bytes; } // default 1 MiB
    qint64 maxBodySize() const { return m_maxBodySize; }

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
    qint64 m_maxBodySize = 1024 * 1024;
    struct PendingUpgrade {
        QPointer<QTcpSocket> socket; // gone when the WebSocket handshake failed
        QHostAddress address;
        quint16 port;
        HttpExchange::WebSocketReceiver receiver;
    };
    std::vector<PendingUpgrade> m_pendingUpgrades;
};

} // namespace qv
