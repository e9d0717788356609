#pragma once

#include "httpexchange.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

namespace qv {

class HttpServer;

// One accepted TCP connection of the HttpServer: parses requests one at a time (later pipelined requests
// wait in the socket), hands each to the server as an HttpExchange and writes its answer.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(HttpServer *server, QTcpSocket *socket);

private:
    friend class HttpExchange;

    enum class Parse { Incomplete, Done, Failed };
    void processInput();
    Parse parseRequest(const QByteArray &data, HttpRequest &request, qsizetype &consumed, bool &upgrade);
    void fail(int status);
    void closeWhenWritten();
    void onDisconnected();
    void closeIdle();

    void writeResponse(HttpExchange *exchange, const HttpResponse &response);
    void writeStreamHead(HttpExchange *exchange, int status,
                         const QList<std::pair<QByteArray, QByteArray>> &headers);
    void writeStream(HttpExchange *exchange, const QByteArray &bytes);
    void endStream(HttpExchange *exchange);
    void upgrade(HttpExchange *exchange, HttpExchange::WebSocketReceiver receiver);
    void abortFrom(HttpExchange *exchange);
    void finishExchange(HttpExchange *exchange);

    HttpServer *m_server;
    QTcpSocket *m_socket;
    QPointer<HttpExchange> m_current;
    qsizetype m_upgradeHeaderSize = 0; // bytes of a pending upgrade request still in the socket
    qint64 m_awaitedBytes = 0;         // a request whose head was read needs this many in all
    QTimer m_requestTimer;             // from a request's first byte until it has all arrived
    QTimer m_idleTimer;                // while nothing is under way
    bool m_closeAfter = false;
    bool m_continueSent = false;
    bool m_closed = false;
    bool m_lingering = false; // refused: input is read and thrown away until the client closes
};

} // namespace qv
