/*
 * Carries one client connection of a hub over WebSockets, Server-Sent Events or long polling, from
 * negotiation to deletion. Incoming bytes pass through receive() into m_inbound, and
 * processRecords() cuts them into records for the handshake or, after it, for the hub. Outgoing
 * records pass through sendBytes(), which holds them during a stall, to writeToTransport(), which
 * frames them for the transport. m_state gates this work, and single-shot timers watch for
 * silence. An orderly end writes a last record, calls endTransport() and then finish(), which
 * tells the hub; release() follows, at once or after the last long poll, and schedules deletion.
 */
#include "signalrhubconnection.h"

#include "httpexchange.h"
#include "signalrhub.h"

#include <QJsonDocument>
#include <QWebSocket>

namespace qv {

namespace {

// Ends a record on the wire. It cannot occur inside an encoded one, because the JSON writer
// escapes control characters within strings.
constexpr char kSeparator = '\x1e';
const QString kConnectionError = QStringLiteral("Connection closed with an error.");

// Gives the wire form of a record: a ping becomes the ten characters {"type":6} plus the
// separator, 11 bytes.
QByteArray encode(const QJsonObject &record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + kSeparator;
}

} // namespace

// The hub is the QObject parent, but a connection normally deletes itself earlier, through
// release().
SignalrHubConnection::SignalrHubConnection(SignalrHub *hub, QString id, QString token, QString user)
    : QObject(hub), m_hub(hub), m_id(std::move(id)), m_token(std::move(token)), m_user(std::move(user))
{
    const SignalrHubOptions &options = hub->options();
    // Single shot means that a timer fires once per start(), and that start() on a running timer
    // begins its interval afresh. The rest of the code relies on both.
    for (QTimer *timer :
         {&m_keepAlive, &m_clientTimeout, &m_handshakeTimeout, &m_pollTimeout, &m_disconnectTimeout})
        timer->setSingleShot(true);
    m_keepAlive.setInterval(options.keepAliveInterval);
    m_clientTimeout.setInterval(options.clientTimeout);
    m_handshakeTimeout.setInterval(options.handshakeTimeout);
    m_pollTimeout.setInterval(options.longPollTimeout);
    m_disconnectTimeout.setInterval(options.disconnectTimeout);

    connect(&m_keepAlive, &QTimer::timeout, this, [this] {
        if (m_state != State::Connected)
            return;
        // A ping sent during a stall would only pile up in m_heldOut and leave the timer stopped,
        // so the timer is rearmed instead. Otherwise writeToTransport() rearms it when the ping
        // goes out.
        if (m_stalled)
            m_keepAlive.start();
        else
            sendRecord(QJsonObject{{QStringLiteral("type"), 6}});
    });
    // As the stock server: the silent client is told, with leave to come back.
    connect(&m_clientTimeout, &QTimer::timeout, this,
            [this] { close(QStringLiteral("Connection closed with an error."), true); });
    connect(&m_handshakeTimeout, &QTimer::timeout, this, [this] {
        // Written directly rather than through sendBytes(), so a stall does not put the message
        // into m_heldOut just before the connection ends.
        writeToTransport(
            encode(QJsonObject{{QStringLiteral("error"), QStringLiteral("Handshake was canceled.")}}));
        endTransport();
        finish();
    });
    connect(&m_pollTimeout, &QTimer::timeout, this, [this] {
        if (m_poll) {
            // An empty 200 means "nothing yet, poll again", whereas 204 would end the connection.
            // From here m_disconnectTimeout watches the gap until the next poll.
            m_poll->respond(HttpResponse::empty(200));
            m_poll = nullptr;
            m_disconnectTimeout.start();
        }
    });
    // No transport request for this long: the client is gone and polls no more.
    connect(&m_disconnectTimeout, &QTimer::timeout, this, [this] {
        // Without this, finish() would wait another disconnect timeout for a long-polling client
        // that has already been given up.
        m_pollsDone = true;
        if (m_state == State::Gone)
            release();
        else
            finish();
    });
    // A negotiated connection that never starts a transport is dropped like an abandoned long poll.
    m_disconnectTimeout.start();
}

// Takes over the socket as a child, so it is destroyed with the connection. Text and binary
// messages both end up in receive(), and a disconnect from either side leads to finish().
void SignalrHubConnection::startWebSocket(QWebSocket *socket)
{
    m_transport = SignalrTransport::WebSockets;
    m_socket = socket;
    socket->setParent(this);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this](const QString &text) { receive(text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, &SignalrHubConnection::receive);
    connect(socket, &QWebSocket::disconnected, this, &SignalrHubConnection::finish);
    // Running since construction; left alone, it would end a healthy connection.
    m_disconnectTimeout.stop();
    m_state = State::Handshaking;
    m_handshakeTimeout.start();
    // Bytes that came in before the state was Handshaking were left in m_inbound, so they are
    // looked at now.
    processRecords();
}

// The stream only carries data to the client; the client's own records come in through
// receivePost().
void SignalrHubConnection::startServerSentEvents(HttpExchange *exchange)
{
    m_transport = SignalrTransport::ServerSentEvents;
    m_stream = exchange;
    connect(exchange, &HttpExchange::clientGone, this, &SignalrHubConnection::finish);
    exchange->beginStream(200, {{"Content-Type", "text/event-stream"},
                                {"Cache-Control", "no-cache,no-store"},
                                {"Pragma", "no-cache"},
                                {"Content-Encoding", "identity"},
                                {"X-Accel-Buffering", "no"}});
    // A line starting with a colon is a comment in an event stream, so the client ignores it.
    exchange->write(":\r\n");
    m_disconnectTimeout.stop();
    m_state = State::Handshaking;
    m_handshakeTimeout.start();
    processRecords();
}

// Answers a long poll at once or parks it in m_poll until there is output, a time-out or the end.
// At most one poll is parked, and m_disconnectTimeout runs while none is.
void SignalrHubConnection::poll(HttpExchange *exchange)
{
    if (m_state == State::Gone) {
        // A poll after the connection closed: what was left for the client, then the end.
        if (!m_outbox.isEmpty()) {
            // The exchange empties m_outbox, so the following poll gets the 204 and releases the
            // connection.
            exchange->respond(
                HttpResponse::text(std::exchange(m_outbox, {}), 200, "application/octet-stream"));
            m_disconnectTimeout.start();
            return;
        }
        exchange->respond(HttpResponse::empty(204));
        release();
        return;
    }
    if (!m_transport) {
        // The first poll only starts the connection.
        m_transport = SignalrTransport::LongPolling;
        m_state = State::Handshaking;
        m_handshakeTimeout.start();
        exchange->respond(HttpResponse::empty(200));
        m_disconnectTimeout.start();
        processRecords();
        return;
    }
    if (m_poll)
        m_poll->respond(HttpResponse::empty(204)); // superseded by this one
    m_disconnectTimeout.stop();
    // Reached when close() left its record in m_outbox: one poll fetches that record, and the next
    // finds the outbox empty and gets the 204. m_pollsDone then lets finish() release without
    // waiting for more polls.
    if (m_ending && m_outbox.isEmpty()) {
        exchange->respond(HttpResponse::empty(204));
        m_pollsDone = true;
        finish();
        return;
    }
    m_poll = exchange;
    connect(exchange, &HttpExchange::clientGone, this, [this, exchange] {
        // Only the poll that is still parked counts; a signal from an answered or superseded one
        // must not disturb its successor's timers.
        if (m_poll == exchange) {
            m_poll = nullptr;
            m_pollTimeout.stop();
            m_disconnectTimeout.start();
        }
    });
    // Started before flushPoll(), which stops it again when waiting output answers this poll
    // immediately.
    m_pollTimeout.start();
    flushPoll();
}

void SignalrHubConnection::receivePost(HttpExchange *exchange)
{
    // The body is copied out before responding, and the exchange is not touched afterwards. The
    // 200 confirms receipt only; it is sent before the records are parsed.
    const QByteArray body = exchange->request().body;
    exchange->respond(HttpResponse::empty(200));
    receive(body);
}

// The client ends its own long-polling connection. Setting m_pollsDone first makes finish()
// release at once, since no further poll is expected.
void SignalrHubConnection::deleteLongPolling(HttpExchange *exchange)
{
    exchange->respond(HttpResponse::text("", 202));
    m_pollsDone = true; // a client that ends its connection polls no more
    if (m_state == State::Gone) {
        release();
        return;
    }
    if (m_poll)
        m_poll->respond(HttpResponse::empty(204));
    m_poll = nullptr;
    finish();
}

void SignalrHubConnection::receive(const QByteArray &bytes)
{
    // Any bytes count as a sign of life, even while stalled, but the timer is only extended here,
    // never started.
    if (m_clientTimeout.isActive())
        m_clientTimeout.start();
    if (m_stalled) {
        m_heldIn += bytes;
        return;
    }
    // A record may arrive in pieces, or several may arrive together; m_inbound joins them until a
    // separator shows up.
    m_inbound += bytes;
    processRecords();
}

// Handles complete records in order and leaves a partial one for the next call. The limit excludes
// the separator: with a limit of 32, a 32-byte record passes, while 33 bytes fail even before a
// separator arrives. The state is tested again on each round because handling a record can end the
// connection.
void SignalrHubConnection::processRecords()
{
    const qint64 limit = m_hub->options().maximumReceiveMessageSize;
    while (m_state == State::Handshaking || m_state == State::Connected) {
        const qsizetype end = m_inbound.indexOf(kSeparator);
        if (end < 0 && m_inbound.size() <= limit)
            return;
        if (end < 0 || end > limit) {
            m_inbound.clear();
            if (m_state == State::Handshaking) {
                writeToTransport(encode(
                    QJsonObject{{QStringLiteral("error"), QStringLiteral("Handshake was canceled.")}}));
                endTransport();
                finish();
            } else {
                failWithError();
            }
            return;
        }
        const QByteArray record = m_inbound.left(end);
        // Removed before it is handled, so that a nested call through receive() does not process
        // the same record twice.
        m_inbound.remove(0, end + 1);
        if (m_state == State::Handshaking)
            handleHandshake(record);
        else
            handleRecord(record);
    }
}

// Checks the shape of the request first, then the protocol, then the version, and reports the
// first failure. Returns true only if the connection became Connected.
bool SignalrHubConnection::handleHandshake(const QByteArray &record)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(record, &parseError);
    const QJsonObject request = document.object();
    QString error;
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        !request.value(QStringLiteral("protocol")).isString() ||
        !request.value(QStringLiteral("version")).isDouble()) {
        error = QStringLiteral("An unexpected error occurred during connection handshake.");
    } else if (const QString protocol = request.value(QStringLiteral("protocol")).toString();
               protocol != QLatin1String("json")) {
        // A request for "messagepack", for example, is refused here whatever its version.
        error = QStringLiteral("The protocol '%1' is not supported.").arg(protocol);
    } else if (const int version = request.value(QStringLiteral("version")).toInt(); version != 1) {
        error = QStringLiteral("The server does not support version %1 of the 'json' protocol.").arg(version);
    }
    m_handshakeTimeout.stop();
    if (!error.isEmpty()) {
        writeToTransport(encode(QJsonObject{{QStringLiteral("error"), error}}));
        endTransport();
        finish();
        return false;
    }
    // The empty object accepts the handshake and has to precede anything the hub sends from
    // onHandshakeDone(). As the state is not yet Connected, this write does not start the
    // keep-alive timer, hence the explicit call below.
    sendBytes(QByteArray("{}") + kSeparator);
    m_state = State::Connected;
    startKeepAlive();
    m_hub->onHandshakeDone(this);
    return true;
}

void SignalrHubConnection::handleRecord(const QByteArray &record)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(record, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("type")).isDouble()) {
        failWithError();
        return;
    }
    const QJsonObject message = document.object();
    emit m_hub->messageReceived(m_id, message);
    // A listener of the signal may have closed or dropped the connection.
    if (m_state != State::Connected)
        return;
    switch (message.value(QStringLiteral("type")).toInt()) {
    case 1:
        // A malformed invocation ends the whole connection, not just the call.
        if (message.value(QStringLiteral("target")).toString().isEmpty() ||
            !message.value(QStringLiteral("arguments")).isArray()) {
            failWithError();
            return;
        }
        m_hub->dispatchInvocation(this, message);
        break;
    case 4:
        // Streaming calls get a failed completion whatever their target, and the connection stays
        // open. Without an invocationId there is nothing to answer.
        if (message.contains(QStringLiteral("invocationId"))) {
            const QString target = message.value(QStringLiteral("target")).toString();
            sendRecord(QJsonObject{
                {QStringLiteral("type"), 3},
                {QStringLiteral("invocationId"), message.value(QStringLiteral("invocationId"))},
                {QStringLiteral("error"), QStringLiteral("Failed to invoke '%1' due to an error on the "
                                                         "server. HubException: Method does not exist.")
                                              .arg(target)}});
        }
        break;
    case 7:
        // The client has already said Close, so no Close record is sent back.
        endTransport();
        finish();
        break;
    case 6:
        // Like the stock server, the client time-out runs from the client's first ping on, so a client
        // that never pings is never timed out.
        if (!m_clientTimeout.isActive() && m_transport != SignalrTransport::LongPolling)
            m_clientTimeout.start();
        break;
    default:
        break; // completions of client results, cancellations, unknown kinds
    }
}

void SignalrHubConnection::failWithError()
{
    close(kConnectionError, true);
}

void SignalrHubConnection::sendRecord(const QJsonObject &record)
{
    sendBytes(encode(record));
}

// The gate for ordinary output: dropped once the connection is gone, held in order during a stall.
void SignalrHubConnection::sendBytes(const QByteArray &bytes)
{
    if (m_state == State::Gone)
        return;
    if (m_stalled) {
        m_heldOut += bytes;
        return;
    }
    writeToTransport(bytes);
}

// Bypasses the stall check, so closing and handshake errors can use it directly. Before a
// transport is chosen, bytes are dropped.
void SignalrHubConnection::writeToTransport(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !m_transport)
        return;
    switch (*m_transport) {
    case SignalrTransport::WebSockets:
        if (m_socket)
            m_socket->sendTextMessage(QString::fromUtf8(bytes));
        break;
    case SignalrTransport::ServerSentEvents:
        if (m_stream) {
            QByteArray event;
            // A line break would end the field, so each line gets its own prefix: "a\nb" becomes
            // "data: a", "data: b" and the blank line that completes the event.
            for (const QByteArray &line : bytes.split('\n'))
                event += "data: " + line + "\r\n";
            m_stream->write(event + "\r\n");
        }
        break;
    case SignalrTransport::LongPolling:
        m_outbox += bytes;
        flushPoll();
        break;
    }
    // Each write postpones the next ping, so pings go out only after a quiet interval.
    if (m_state == State::Connected && m_transport != SignalrTransport::LongPolling)
        m_keepAlive.start();
}

// Answers the parked poll with everything queued, possibly several records. That uses up the poll,
// so the wait for the next one begins.
void SignalrHubConnection::flushPoll()
{
    if (!m_poll || m_outbox.isEmpty() || m_stalled)
        return;
    m_poll->respond(HttpResponse::text(m_outbox, 200, "application/octet-stream"));
    m_poll = nullptr;
    m_outbox.clear();
    m_pollTimeout.stop();
    m_disconnectTimeout.start();
}

void SignalrHubConnection::close(const QString &error, bool allowReconnect)
{
    if (m_state == State::Gone)
        return;
    // Lifted first so that held output goes out ahead of the Close record.
    if (m_stalled)
        setStalled(false);
    QJsonObject record{{QStringLiteral("type"), 7}};
    if (!error.isEmpty())
        record.insert(QStringLiteral("error"), error);
    if (allowReconnect)
        record.insert(QStringLiteral("allowReconnect"), true);
    // With error "x" and reconnect allowed this sends
    // {"allowReconnect":true,"error":"x","type":7}; with neither, just {"type":7}.
    writeToTransport(encode(record));
    endTransport();
    // A long-polling client that has not yet fetched the Close record keeps the connection
    // unfinished; poll() or m_disconnectTimeout finishes it later.
    if (m_transport != SignalrTransport::LongPolling || m_outbox.isEmpty())
        finish();
}

void SignalrHubConnection::endTransport()
{
    if (!m_transport)
        return;
    switch (*m_transport) {
    case SignalrTransport::WebSockets:
        if (m_socket)
            m_socket->close(QWebSocketProtocol::CloseCodeNormal);
        break;
    case SignalrTransport::ServerSentEvents:
        if (m_stream)
            m_stream->end();
        break;
    case SignalrTransport::LongPolling:
        // What is still in the outbox goes with the next poll; the poll after it ends with 204.
        m_ending = true;
        // With nothing left to deliver, the parked poll can carry the 204 itself, and no later
        // poll has to be awaited.
        if (m_poll && m_outbox.isEmpty()) {
            m_poll->respond(HttpResponse::empty(204));
            m_poll = nullptr;
            m_pollsDone = true;
        }
        break;
    }
}

void SignalrHubConnection::drop()
{
    if (m_socket)
        m_socket->abort();
    if (m_stream)
        m_stream->abort();
    if (m_poll)
        m_poll->abort();
    // Cleared so that finish() does not respond on the aborted exchange.
    m_poll = nullptr;
    m_pollsDone = true; // the client's polls fail with the network
    finish();
}

void SignalrHubConnection::setStalled(bool stalled)
{
    if (m_stalled == stalled)
        return;
    m_stalled = stalled;
    if (stalled)
        return;
    // Both buffers are emptied before use, because handling the held input may start a new stall
    // that fills them again.
    const QByteArray out = std::exchange(m_heldOut, {});
    const QByteArray in = std::exchange(m_heldIn, {});
    // Held output goes first, so replies to the held input follow it.
    writeToTransport(out);
    // Needed even when nothing was held: m_outbox may have been filled directly during the stall,
    // and writeToTransport() returns early on empty bytes.
    flushPoll();
    if (!in.isEmpty())
        receive(in);
}

void SignalrHubConnection::startKeepAlive()
{
    if (m_transport != SignalrTransport::LongPolling)
        m_keepAlive.start();
}

// Runs its body once; later calls, such as from the socket's disconnect signal after close(),
// return at the state check.
void SignalrHubConnection::finish()
{
    if (m_state == State::Gone)
        return;
    // Saved before the state changes, so the hub can tell a lost connection from a handshake that
    // never completed.
    const bool wasConnected = m_state == State::Connected;
    m_state = State::Gone;
    for (QTimer *timer :
         {&m_keepAlive, &m_clientTimeout, &m_handshakeTimeout, &m_pollTimeout, &m_disconnectTimeout})
        timer->stop();
    if (m_poll) {
        m_poll->respond(HttpResponse::empty(204));
        m_poll = nullptr;
        m_pollsDone = true;
    }
    m_hub->onConnectionGone(this, wasConnected);
    if (m_transport == SignalrTransport::LongPolling && !m_pollsDone) {
        // A long-polling client learns of the end only from a poll answered 204, and its next poll may be on
        // its way already (after the last records, or after its own Close): as the stock server, the
        // connection answers polls until one has had the 204, for the disconnect timeout at most. Only then
        // is its id unknown (404).
        m_disconnectTimeout.start();
        return;
    }
    release();
}

// The hub forgets the token before deletion is scheduled. Deletion is deferred because callers may
// still be running in this object's methods.
void SignalrHubConnection::release()
{
    m_disconnectTimeout.stop();
    m_hub->onTransportGone(this);
    // Let a closing WebSocket finish its close handshake before the socket goes.
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState) {
        connect(m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
        // Caps the wait at two seconds in case the peer never completes the close.
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    } else {
        deleteLater();
    }
}

} // namespace qv
