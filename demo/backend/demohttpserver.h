#pragma once

#include "httpexchange.h"

#include <QAbstractHttpServer>
#include <functional>

namespace qv::demo {

// The one HTTP server of the demo backend. Plain requests go to the route handler; requests under a
// mounted prefix (the live test hub) are handed over raw, so a WebSocket upgrade can share the port.
class DemoHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<HttpReply(const HttpRequest &)>;
    using RawHandler = std::function<bool(const QHttpServerRequest &, QTcpSocket *)>;

    static constexpr qint64 maxBodyBytes = 1024 * 1024;

    explicit DemoHttpServer(Handler handler, QObject *parent = nullptr);

    // Requests whose path starts with prefix go to handler first; it returns false to leave them to the
    // routes.
    void mount(const QString &prefix, RawHandler handler);

    static HttpRequest toRequest(const QHttpServerRequest &request);
    static void write(QHttpServerResponder &responder, const HttpReply &reply);
    static QByteArray httpDate();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
    QList<QPair<QString, RawHandler>> m_mounts;
};

} // namespace qv::demo
