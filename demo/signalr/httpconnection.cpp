/*
 * Turns the bytes of one TCP connection into HTTP requests and writes their answers back.
 * processInput peeks at the buffered input and has parseRequest start again from the head until a
 * request is whole, then passes it to HttpServer::dispatch as m_current, which blocks further
 * parsing. The answer comes back through writeResponse, the stream methods, upgrade or abortFrom,
 * which release the exchange in finishExchange. Once m_closed is set no further request is read;
 * malformed or oversized input is answered by fail without reaching the server.
 */
#include "httpconnection.h"

#include "httpserver.h"

#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace qv {

namespace {

// How long a refused client may go on sending before its connection is dropped.
constexpr std::chrono::milliseconds lingerTime{2000};

// Accepts the characters HTTP allows in a method or header name; empty text fails, and so does a
// name with a space in it, such as "Host ".
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

HttpConnection::HttpConnection(HttpServer *server, QTcpSocket *socket)
    : QObject(server), m_server(server), m_socket(socket)
{
    // As a child the socket is deleted together with this connection, unless upgrade hands it on
    // first.
    socket->setParent(this);
    const HttpLimits &limits = server->limits();
    // Bytes beyond the largest acceptable request stay in the kernel until this one is answered.
    socket->setReadBufferSize(limits.maxHeaderBytes + limits.maxBody + 64 * 1024);
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(limits.requestTimeout);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(limits.idleTimeout);
    connect(&m_requestTimer, &QTimer::timeout, this, [this] {
        if (!m_closed && !m_current && m_socket)
            fail(408);
    });
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpConnection::closeIdle);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::processInput);
    connect(socket, &QTcpSocket::disconnected, this, &HttpConnection::onDisconnected);
    // Runs from the start, so a client that connects and sends nothing is closed too.
    m_idleTimer.start();
    // Bytes that arrived before readyRead was connected would raise no new signal; this queued
    // call picks them up.
    QTimer::singleShot(0, this, &HttpConnection::processInput);
}

void HttpConnection::closeIdle()
{
    if (m_closed || m_current || !m_socket)
        return;
    m_closed = true;
    m_socket->disconnectFromHost();
}

// While an exchange is current, new input stays in the socket. If the handler answers inside
// dispatch, the loop goes straight on to the next pipelined request.
void HttpConnection::processInput()
{
    if (m_lingering && m_socket) {
        m_socket->readAll();
        return;
    }
    while (!m_closed && !m_current && m_socket) {
        const qint64 available = m_socket->bytesAvailable();
        if (available == 0)
            return;
        m_idleTimer.stop();
        // Started once per request and not restarted by later bytes, so a client sending in small
        // drips still runs into the 408.
        if (!m_requestTimer.isActive())
            m_requestTimer.start();
        // A body still on its way: no need to look at the head again.
        if (available < m_awaitedBytes)
            return;
        // Peeking leaves the bytes in place, so an incomplete request can be parsed from its
        // beginning when more arrives.
        const QByteArray data = m_socket->peek(available);
        HttpRequest request;
        qsizetype consumed = 0;
        bool upgrade = false;
        m_awaitedBytes = 0;
        // Incomplete waits for the next readyRead; after Failed the error answer is already
        // written and m_closed set.
        if (parseRequest(data, request, consumed, upgrade) != Parse::Done)
            return;
        m_requestTimer.stop();
        // An upgrade request stays in the socket: the WebSocket handshake reads it again.
        if (upgrade)
            m_upgradeHeaderSize = consumed;
        else
            m_socket->read(consumed);
        m_continueSent = false;
        request.peerAddress = m_socket->peerAddress();
        request.peerPort = m_socket->peerPort();
        auto *exchange = new HttpExchange(this, std::move(request));
        // Must precede dispatch: a handler may answer at once, and finishExchange clears m_current
        // only if it already holds this exchange.
        m_current = exchange;
        m_server->dispatch(exchange);
    }
}

// Expects all buffered bytes from the start of a request, and a fresh HttpRequest. Done sets
// consumed to the bytes the request occupies; Failed means fail has already answered. Incomplete
// may still have sent a 100 Continue or set m_awaitedBytes.
HttpConnection::Parse HttpConnection::parseRequest(const QByteArray &data, HttpRequest &request,
                                                   qsizetype &consumed, bool &upgrade)
{
    const HttpLimits &limits = m_server->limits();
    const qsizetype firstLineEnd = data.indexOf("\r\n");
    // Covers a line that ended too late and one that has not ended yet: with the default 8192,
    // 8193 bytes without CRLF already get 414.
    if ((firstLineEnd < 0 && data.size() > limits.maxRequestLine) || firstLineEnd > limits.maxRequestLine) {
        fail(414);
        return Parse::Failed;
    }
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (data.size() > limits.maxHeaderBytes) {
            // The 400 arises only where maxRequestLine is set above maxHeaderBytes; otherwise a
            // head without any CRLF has met the 414 above.
            fail(firstLineEnd < 0 ? 400 : 431);
            return Parse::Failed;
        }
        // A first line that cannot start a request need not wait for the rest.
        if (firstLineEnd >= 0 && data.left(firstLineEnd).split(' ').size() != 3) {
            fail(400);
            return Parse::Failed;
        }
        return Parse::Incomplete;
    }
    if (headerEnd > limits.maxHeaderBytes) {
        fail(431);
        return Parse::Failed;
    }

    // Every line of the head ends in CRLF; the last one's is part of the terminating blank line.
    const QList<QByteArray> lines = data.left(headerEnd + 2).split('\n');
    // "GET / HTTP/1.1", "Host: a" and the empty piece after the last newline make three entries,
    // so subtracting two leaves one header.
    if (lines.size() - 2 > limits.maxHeaderCount) {
        fail(431);
        return Parse::Failed;
    }
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) ||
        (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0")) {
        fail(400);
        return Parse::Failed;
    }
    request.method = requestLine[0];
    request.target = requestLine[1];
    QUrl url = QUrl::fromEncoded(request.target, QUrl::StrictMode);
    // A target must be a path or carry a scheme; "index.html" or "*" gets 400.
    if (!url.isValid() || (!request.target.startsWith('/') && url.scheme().isEmpty())) {
        fail(400);
        return Parse::Failed;
    }
    if (!url.scheme().isEmpty())
        url = QUrl::fromEncoded(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    request.url = url;

    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // A line ended by a bare LF lacks the '\r', and leading white space would mean a folded
        // header; both are refused rather than repaired.
        if (!line.endsWith('\r') || line.startsWith(' ') || line.startsWith('\t')) {
            fail(400);
            return Parse::Failed;
        }
        const qsizetype colon = line.indexOf(':');
        // A missing colon gives -1 and an empty name 0; both are refused.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) {
            fail(400);
            return Parse::Failed;
        }
        request.headers.emplaceBack(line.left(colon), line.mid(colon + 1).trimmed());
    }

    // HTTP/1.1 keeps the connection open unless told to close, HTTP/1.0 closes it unless asked to
    // keep it alive.
    const QByteArray connection = request.header("connection").toLower();
    m_closeAfter =
        connection.contains("close") || (requestLine[2] == "HTTP/1.0" && !connection.contains("keep-alive"));

    const qsizetype bodyStart = headerEnd + 4;
    // An upgrade request ends with its head and no body is looked for. If it is refused,
    // writeResponse closes the connection, so whatever follows the head is not taken for another
    // request.
    if (request.isWebSocketUpgrade() && request.method == "GET") {
        upgrade = true;
        consumed = bodyStart;
        return Parse::Done;
    }

    const qint64 limit = limits.maxBody;
    const bool hasLength = request.hasHeader("content-length");
    if (request.hasHeader("transfer-encoding")) {
        if (request.header("transfer-encoding").trimmed().compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(501);
            return Parse::Failed;
        }
        // With both headers present the body would have two competing lengths, so neither is
        // chosen.
        if (hasLength) {
            fail(400);
            return Parse::Failed;
        }
        qsizetype pos = bodyStart;
        QByteArray body;
        // Each round takes one chunk: a hexadecimal size line, the data, a CRLF. For
        // "4\r\nWiki\r\n0\r\n\r\n" pos moves from bodyStart by 3 to the data, by 6 to the next
        // size line and by 3 past the "0" line; the final CRLF makes consumed bodyStart + 14.
        for (;;) {
            const qsizetype lineEnd = data.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return data.size() - pos > 1024 ? (fail(400), Parse::Failed) : Parse::Incomplete;
            QByteArray sizeText = data.mid(pos, lineEnd - pos);
            // A chunk extension is ignored: "1a;x=y" counts as 1a, which is 26 bytes.
            if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                sizeText.truncate(semi);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                fail(400);
                return Parse::Failed;
            }
            if (body.size() + size > limit) {
                fail(413);
                return Parse::Failed;
            }
            pos = lineEnd + 2;
            if (size == 0) {
                // Without trailers a CRLF follows the zero chunk directly. Trailer fields are
                // skipped up to their blank line and not added to the headers; a CRLF that has
                // only half arrived ends up as Incomplete.
                if (data.mid(pos, 2) == "\r\n") {
                    consumed = pos + 2;
                } else {
                    const qsizetype trailerEnd = data.indexOf("\r\n\r\n", pos);
                    if (trailerEnd < 0)
                        return Parse::Incomplete;
                    consumed = trailerEnd + 4;
                }
                request.body = body;
                return Parse::Done;
            }
            if (data.size() < pos + size + 2) {
                if (!m_continueSent &&
                    request.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                    m_continueSent = true;
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return Parse::Incomplete;
            }
            if (data.mid(pos + size, 2) != "\r\n") {
                fail(400);
                return Parse::Failed;
            }
            body += data.mid(pos, size);
            pos += size + 2;
        }
    }

    qint64 length = 0;
    if (hasLength) {
        const QByteArray text = request.header("content-length").trimmed();
        // The digits are checked by hand because toLongLong would also take a sign, as in "+5". A
        // number too big for 64 bits clears ok and gets 400, not 413.
        bool ok = !text.isEmpty();
        for (char c : text)
            ok = ok && c >= '0' && c <= '9';
        length = ok ? text.toLongLong(&ok) : -1;
        if (!ok || length < 0) {
            fail(400);
            return Parse::Failed;
        }
        if (length > limit) {
            fail(413);
            return Parse::Failed;
        }
    }
    if (data.size() < bodyStart + length) {
        // A 200-byte head, blank line included, with Content-Length 1000 gives 1200; processInput
        // does not parse again before that many bytes are buffered.
        m_awaitedBytes = bodyStart + length;
        // The client may hold its body back until it sees this interim answer. It comes after the
        // size checks, so a body that is too large is refused instead of invited.
        if (!m_continueSent && request.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
            m_continueSent = true;
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return Parse::Incomplete;
    }
    request.body = data.mid(bodyStart, length);
    consumed = bodyStart + length;
    return Parse::Done;
}

// Needs a live socket and no current exchange, which its callers ensure. Setting m_closed also
// keeps a request timer that is still running from sending a second answer.
void HttpConnection::fail(int status)
{
    const QByteArray reason = HttpResponse::reasonPhrase(status);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(reason.size()) +
           "\r\nConnection: close\r\n\r\n" + reason;
    m_closed = true;
    m_socket->write(out);
    closeWhenWritten();
}

void HttpConnection::closeWhenWritten()
{
#ifdef Q_OS_UNIX
    // Closing a socket with unread input makes the kernel reset the connection, and a client still sending
    // an oversized request would lose the answer. So the answer goes out, the sending side is shut down, and
    // whatever still arrives is thrown away until the client closes (or a short while has passed).
    m_lingering = true;
    m_socket->setReadBufferSize(64 * 1024);
    m_socket->readAll();
    // Shutting down while Qt still buffers output would cut the answer short, so this acts only
    // once bytesToWrite is zero. It runs after every bytesWritten and once directly, in case flush
    // has already sent everything.
    auto shutDown = [this] {
        if (m_socket && m_socket->bytesToWrite() == 0 && m_socket->socketDescriptor() >= 0)
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    };
    connect(m_socket, &QTcpSocket::bytesWritten, this, shutDown);
    m_socket->flush();
    shutDown();
    // If the client closes sooner, onDisconnected deletes this object and the pending call goes
    // with it, since this is its context.
    QTimer::singleShot(lingerTime, this, [this] {
        if (m_socket)
            m_socket->abort();
        deleteLater();
    });
#else
    m_socket->disconnectFromHost();
#endif
}

// Signals clientGone only for an exchange still unanswered or streaming. m_streaming is cleared
// first, so a slot that calls write or end has no effect. The exchange is a child of this object
// and is deleted with it at the latest.
void HttpConnection::onDisconnected()
{
    m_closed = true;
    if (m_current && (!m_current->isAnswered() || m_current->isStreaming())) {
        m_current->m_streaming = false;
        emit m_current->clientGone();
    }
    deleteLater();
}

void HttpConnection::writeResponse(HttpExchange *exchange, const HttpResponse &response)
{
    // With the client gone the answer is dropped, but the exchange must still be released.
    if (!m_socket || m_closed)
        return finishExchange(exchange);
    const bool refusedUpgrade = m_upgradeHeaderSize > 0;
    // processInput left the upgrade head in the socket for the handshake; since none takes place,
    // it is removed here.
    if (refusedUpgrade) {
        m_socket->read(m_upgradeHeaderSize);
        m_upgradeHeaderSize = 0;
    }
    const bool close = m_closeAfter || refusedUpgrade;
    const bool bodyAllowed = response.status != 204 && response.status != 304 && response.status >= 200;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                     HttpResponse::reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers) {
        // These headers describe the framing, which is decided here; a handler's own values could
        // contradict it.
        if (name.compare("content-length", Qt::CaseInsensitive) == 0 ||
            name.compare("connection", Qt::CaseInsensitive) == 0 ||
            name.compare("transfer-encoding", Qt::CaseInsensitive) == 0)
            continue;
        out += name + ": " + value + "\r\n";
    }
    if (bodyAllowed)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    // HEAD gets the same Content-Length as GET would, say 12, but none of the 12 bytes.
    if (bodyAllowed && exchange->request().method != "HEAD")
        out += response.body;
    m_socket->write(out);
    finishExchange(exchange);
    if (close) {
        m_closed = true;
        m_socket->disconnectFromHost();
    } else {
        m_idleTimer.start();
        // Pipelined bytes already buffered raise no new readyRead. The call is queued because this
        // method may itself be running inside processInput.
        QTimer::singleShot(0, this, &HttpConnection::processInput);
    }
}

// Sends neither a length nor chunked coding, so only closing the connection marks the end of the
// body. Unlike writeResponse, it copies the given headers unfiltered.
void HttpConnection::writeStreamHead(HttpExchange *, int status,
                                     const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    if (!m_socket || m_closed)
        return;
    m_closeAfter = true;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + HttpResponse::reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    m_socket->write(out);
}

void HttpConnection::writeStream(HttpExchange *, const QByteArray &bytes)
{
    if (m_socket && !m_closed)
        m_socket->write(bytes);
}

void HttpConnection::endStream(HttpExchange *exchange)
{
    finishExchange(exchange);
    if (m_socket && !m_closed) {
        m_closed = true;
        // Closes only after the buffered output has been sent, so the client still gets the end of
        // the stream.
        m_socket->disconnectFromHost();
    }
}

// Lets go of the socket before handing it over: its signals are cut, so processInput cannot take
// bytes meant for the handshake. Deletion is merely scheduled, which leaves time for
// handOverWebSocket to give the socket a new parent. If the connection has closed, the receiver is
// dropped uncalled.
void HttpConnection::upgrade(HttpExchange *exchange, HttpExchange::WebSocketReceiver receiver)
{
    if (!m_socket || m_closed)
        return finishExchange(exchange);
    m_closed = true;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    finishExchange(exchange);
    deleteLater();
    m_server->handOverWebSocket(socket, std::move(receiver));
}

void HttpConnection::abortFrom(HttpExchange *exchange)
{
    finishExchange(exchange);
    if (m_socket && !m_closed) {
        m_closed = true;
        // Unlike disconnectFromHost, this throws away output not yet sent.
        m_socket->abort();
    }
}

void HttpConnection::finishExchange(HttpExchange *exchange)
{
    if (m_current == exchange)
        m_current = nullptr;
    // Deferred because the call usually comes from one of the exchange's own methods, and the
    // handler may still be using its request.
    exchange->deleteLater();
}

} // namespace qv
