#pragma once

#include "httprequest.h"
#include "httpresponse.h"

#include <QObject>
#include <functional>

class QWebSocket;

namespace qv {

class HttpConnection;

// One request waiting for its answer. Owned by the server; it lives until it has been answered (or the
// stream ended) or the client went away, so keep a QPointer across any wait. Answer exactly once: either
// respond(), or beginStream() + write()... + end(), or acceptWebSocket() (upgrade requests only), or abort().
class HttpExchange : public QObject {
    Q_OBJECT
public:
    using WebSocketReceiver = std::function<void(QWebSocket *)>;

    const HttpRequest &request() const { return m_request; }
    bool isAnswered() const { return m_answered; }
    bool isStreaming() const { return m_streaming; }

    void respond(const HttpResponse &response);

    // A response whose body runs until end(); the connection closes after it (no Content-Length).
    void beginStream(int status, const QList<std::pair<QByteArray, QByteArray>> &headers);
    void write(const QByteArray &bytes);
    void end();

    // Completes the WebSocket handshake for this upgrade request; the receiver gets the open socket
    // (parented to nobody: the receiver owns it) or is never called when the handshake fails.
    void acceptWebSocket(WebSocketReceiver receiver);

    // Drops the TCP connection without an answer (fault injection).
    void abort();

signals:
    // The client closed or lost the connection before the answer was complete.
    void clientGone();

private:
    friend class HttpConnection;
    HttpExchange(HttpConnection *connection, HttpRequest request);

    HttpConnection *m_connection;
    HttpRequest m_request;
    bool m_answered = false;
    bool m_streaming = false;
};

} // namespace qv
