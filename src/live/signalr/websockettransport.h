/*
 * A transport that sends and receives over a single web socket.
 */
#pragma once

#include "signalrtransport.h"

#include <QPointer>

class QWebSocket;

namespace qv::signalr {

class WebSocketTransport : public SignalrTransport {
    Q_OBJECT
public:
    explicit WebSocketTransport(QObject *parent);
    ~WebSocketTransport() override;

    TransportType type() const override { return TransportType::WebSockets; }
    void send(const QString &records, SendDone done) override;
    void stop() override;

    // http -> ws, https -> wss.
    static QUrl socketUrl(const QUrl &url);

protected:
    void open(const QUrl &url, const QString &accessToken) override;

private:
    void onDisconnected();

    QPointer<QWebSocket> m_socket;
    // Last error the socket signalled; it explains a failed connect.
    QString m_socketError;
    // Set by stop() and not cleared again: sends are refused from then on, and a disconnect counts
    // as a normal end.
    bool m_stopping = false;
};

} // namespace qv::signalr
