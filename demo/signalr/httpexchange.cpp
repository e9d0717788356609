/*
 * Guards the single answer to a request and forwards it to the HttpConnection that does the
 * writing. m_answered lets only the first answer through, while m_streaming opens write and end
 * between beginStream and the end of the stream.
 */
#include "httpexchange.h"

#include "httpconnection.h"

namespace qv {

HttpExchange::HttpExchange(HttpConnection *connection, HttpRequest request)
    : QObject(connection), m_connection(connection), m_request(std::move(request))
{
}

void HttpExchange::respond(const HttpResponse &response)
{
    if (m_answered)
        return;
    m_answered = true;
    m_connection->writeResponse(this, response);
}

void HttpExchange::beginStream(int status, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    if (m_answered)
        return;
    m_answered = true;
    m_streaming = true;
    m_connection->writeStreamHead(this, status, headers);
}

void HttpExchange::write(const QByteArray &bytes)
{
    if (m_streaming)
        m_connection->writeStream(this, bytes);
}

void HttpExchange::end()
{
    if (!m_streaming)
        return;
    m_streaming = false;
    m_connection->endStream(this);
}

void HttpExchange::acceptWebSocket(WebSocketReceiver receiver)
{
    if (m_answered)
        return;
    // Must come before m_answered is set, or respond would ignore this 400.
    if (!m_request.isWebSocketUpgrade() || m_request.method != "GET")
        return respond(HttpResponse::text("Not a WebSocket request", 400));
    m_answered = true;
    m_connection->upgrade(this, std::move(receiver));
}

void HttpExchange::abort()
{
    // There is no check for an earlier answer, so abort can also cut off a running stream.
    m_answered = true;
    m_streaming = false;
    m_connection->abortFrom(this);
}

} // namespace qv
