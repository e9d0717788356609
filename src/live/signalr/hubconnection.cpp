/*
 * Drives the client side of a SignalR connection: negotiation, choice of transport, handshake,
 * message exchange, and the retries after a loss. Text from the current transport goes into one
 * record buffer; the first record settles the handshake, and later ones are dispatched to
 * registered handlers or pending invocations once the state is Connected. The coroutines wait on
 * shared results that timers, transport signals, stop() or the destructor settle, so after a wait
 * they check that the object still exists before touching its members. A close that starts here
 * passes through the transport's closed signal, where the state decides between failing a start,
 * reconnecting and ending.
 */
#include "hubconnection.h"

#include "longpollingtransport.h"
#include "serversenteventstransport.h"
#include "signalrexception.h"
#include "websockettransport.h"

#include "httpoutcome.h"
#include "messagelimit.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace qv::signalr {

namespace {

Q_LOGGING_CATEGORY(lcSignalr, "qv.signalr")

const QString NotConnected =
    QStringLiteral("Cannot send data if the connection is not in the 'Connected' State.");
// Used when the connection ends without an error of its own, so that a pending invocation fails
// with a readable text.
const QString InvocationCanceled =
    QStringLiteral("Invocation canceled due to the underlying connection being closed.");
const QString StoppedDuringStart = QStringLiteral("The connection was stopped during negotiation.");
const QString Destroyed = QStringLiteral("The connection was destroyed.");
const QString ServerTimeout =
    QStringLiteral("Server timeout elapsed without receiving a message from the server.");
const QString HandshakeTimeout = QStringLiteral("The server did not answer the handshake in time.");
const QString NoClientResult = QStringLiteral("Client didn't provide a result.");
// The negotiation loop counts from 0 to 100 inclusive: 100 redirects can be followed, and a
// redirect in the 101st answer ends in an exception.
constexpr int MaxRedirects = 100;
// How long a Close message may take to go out before the transport is stopped anyway.
constexpr int CloseSendGraceMs = 2000;

// The query is appended as text so that the token is encoded exactly once.
QUrl withQueryItem(const QUrl &url, const QString &key, const QString &value)
{
    // With the query "a=1", key "id" and value "x+y" the result is "a=1&id=x%2By". Strict mode
    // makes QUrl take the text as already encoded.
    QUrl u = url;
    QString query = u.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        query += QLatin1Char('&');
    query += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    u.setQuery(query, QUrl::StrictMode);
    return u;
}

// The text a Close record among the buffered ones reports, or "" when there is none (or it has no error).
QString closeReasonIn(RecordBuffer buffer)
{
    // The buffer is a parameter by value, so taking records here does not remove them from the
    // caller's buffer.
    QString record;
    while (buffer.takeOne(&record)) {
        try {
            const HubMessage message = HubMessage::fromJson(record);
            if (message.type == HubMessage::Close && !message.error.isEmpty())
                return QStringLiteral("Server returned an error on close: %1").arg(message.error);
        } catch (const SignalrException &) {
            // An unreadable record ends the search, and the caller falls back to its general text.
            return QString();
        }
    }
    return QString();
}

// The paths "/hub" and "/hub/" both become "/hub/negotiate". A query already in the hub URL is
// kept, with the version item added after it.
QUrl negotiateUrl(const QUrl &hubUrl)
{
    QUrl u = hubUrl;
    QString path = u.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    u.setPath(path + QStringLiteral("negotiate"));
    return withQueryItem(u, QStringLiteral("negotiateVersion"), QStringLiteral("1"));
}

} // namespace

HubConnection::HubConnection(HubConnectionOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    // Single shot, so each wait has to be armed again: keep-alive by the next send, the server
    // timeout by the next received text.
    for (QTimer *t : {&m_handshakeTimer, &m_keepAliveTimer, &m_serverTimeoutTimer, &m_reconnectTimer})
        t->setSingleShot(true);
    // A coarse timer may fire a twentieth early: no attempt goes before its wait is over.
    m_reconnectTimer.setTimerType(Qt::PreciseTimer);
    // The timer only fails the shared result; openConnection() then wakes, detaches the transport
    // and reports the failure.
    connect(&m_handshakeTimer, &QTimer::timeout, this,
            [this] { m_handshake.fail(SignalrException(HandshakeTimeout)); });
    connect(&m_keepAliveTimer, &QTimer::timeout, this, &HubConnection::onKeepAlive);
    connect(&m_serverTimeoutTimer, &QTimer::timeout, this, &HubConnection::onServerTimeout);
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { m_reconnectWait.resolve(); });
}

// Leaves nothing waiting: every result a coroutine may be suspended on is settled here. The
// coroutines that resume afterwards find their QPointer null and must not touch members.
HubConnection::~HubConnection()
{
    m_stopRequested = true;
    // Transports go later: one of them may be the sender of the signal that led here.
    for (SignalrTransport *t : findChildren<SignalrTransport *>(Qt::FindDirectChildrenOnly)) {
        // Disconnecting comes first, so that a closed signal raised by stop() cannot call into the
        // half-destroyed connection. Clearing the parent keeps the QObject destructor from
        // deleting the transport at once.
        t->disconnect(this);
        t->setParent(nullptr);
        t->stop();
        t->deleteLater();
    }
    if (QNetworkReply *reply = m_negotiation)
        reply->abort();
    m_handshake.fail(SignalrException(Destroyed));
    m_reconnectWait.resolve();
    failPendingInvocations(QString());
    resolveStopWaiters();
}

std::optional<TransportType> HubConnection::transportType() const
{
    if (m_state != State::Connected || !m_transport)
        return std::nullopt;
    return m_transport->type();
}

// Call it after each wait during a start. The null check has to come first, because the second
// check reads a member through the pointer.
void HubConnection::ensureActive(const QPointer<HubConnection> &self)
{
    if (!self)
        throw SignalrException(Destroyed);
    if (self->m_stopRequested)
        throw SignalrException(StoppedDuringStart);
}

QCoro::Task<void> HubConnection::start()
{
    if (m_state != State::Disconnected)
        throw SignalrException(
            QStringLiteral("Cannot start a connection that is not in the 'Disconnected' state."));
    QPointer<HubConnection> self(this);
    // Set before the first wait, so that a second start() made meanwhile is refused by the state
    // check above.
    m_state = State::Connecting;
    m_stopRequested = false;
    // The exception is kept rather than handled in the catch block, because the object may be gone
    // and the state may only be reset after checking that.
    std::exception_ptr failure;
    try {
        co_await openConnection();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        throw SignalrException(Destroyed);
    }
    if (failure) {
        // The state changes before the waiters are released, so a stop() that ended this start
        // completes with the connection Disconnected. No closed signal is emitted for a failed
        // start.
        m_state = State::Disconnected;
        resolveStopWaiters();
        std::rethrow_exception(failure);
    }
    becomeConnected();
}

QCoro::Task<void> HubConnection::stop()
{
    switch (m_state) {
    case State::Disconnected:
        co_return;
    case State::Connecting:
    case State::Reconnecting:
        // The flag makes the suspended start or reconnection give up at its next check;
        // abortAttempt() cuts short what it is waiting for. The attempt itself then sets
        // Disconnected and releases the waiters.
        m_stopRequested = true;
        abortAttempt(StoppedDuringStart);
        break;
    case State::Connected: {
        m_state = State::Disconnecting;
        // From here the loss of the transport is expected, so it must neither begin a reconnection
        // nor be reported as a server timeout.
        m_reconnectAllowed = false;
        m_keepAliveTimer.stop();
        m_serverTimeoutTimer.stop();
        QPointer<SignalrTransport> transport = m_transport;
        if (!transport) {
            finishClose(QString());
            co_return;
        }
        // The transport is stopped once the Close message went out or failed to. The callback
        // holds only a QPointer to the transport, as it may run after the transport is gone.
        transport->send(HubMessage::close(), [transport](const QString &) {
            if (transport)
                transport->stop();
        });
        // The transport is the timer's context, so the call is dropped if the transport is deleted
        // within the two seconds.
        if (transport)
            QTimer::singleShot(CloseSendGraceMs, transport, [transport] { transport->stop(); });
        break;
    }
    case State::Disconnecting:
        break;
    }
    // Each caller adds its own waiter, so several stop() calls can overlap and all complete
    // together in resolveStopWaiters().
    PendingResult<void> stopped;
    m_stopWaiters << stopped;
    co_await stopped.future();
}

QCoro::Task<QJsonValue> HubConnection::invoke(QString method, QJsonArray arguments)
{
    if (m_state != State::Connected || m_closing)
        throw SignalrException(NotConnected);
    // Ids are the counter as text: "0" for the first invocation, then "1". The counter is not
    // reset on reconnection, so a late completion cannot match a newer invocation.
    const QString id = QString::number(m_nextInvocationId++);
    PendingResult<QJsonValue> result;
    // Registered before sending, because the send callback may report a failure at once and looks
    // the entry up by its id.
    m_invocations.insert(id, result);
    QPointer<HubConnection> self(this);
    sendRecord(HubMessage::invocation(id, method, arguments), [self, id](const QString &error) {
        if (error.isEmpty() || !self)
            return;
        // The entry may already be gone, settled by a completion or by the loss of the connection;
        // then the send error has nothing left to fail.
        const auto it = self->m_invocations.find(id);
        if (it == self->m_invocations.end())
            return;
        const PendingResult<QJsonValue> pending = *it;
        self->m_invocations.erase(it);
        pending.fail(SignalrException(error));
    });
    co_return co_await result.future();
}

QCoro::Task<void> HubConnection::send(QString method, QJsonArray arguments)
{
    if (m_state != State::Connected || m_closing)
        throw SignalrException(NotConnected);
    // The callback captures the result and not the connection, so it can still settle it after the
    // connection is destroyed. The empty invocation id tells the server that no completion is
    // wanted.
    PendingResult<void> sent;
    sendRecord(HubMessage::invocation(QString(), method, arguments), [sent](const QString &error) {
        if (error.isEmpty())
            sent.resolve();
        else
            sent.fail(SignalrException(error));
    });
    co_await sent.future();
}

void HubConnection::on(const QString &name, Handler handler)
{
    // Wrapped to return Undefined, which invokeHandlers() does not count as a result, so plain
    // handlers can share a name with one that answers the server.
    onInvocation(name, [handler = std::move(handler)](const QJsonArray &arguments) {
        handler(arguments);
        return QJsonValue(QJsonValue::Undefined);
    });
}

void HubConnection::onInvocation(const QString &name, ResultHandler handler)
{
    m_handlers[name.toLower()].append(std::move(handler));
}

void HubConnection::off(const QString &name)
{
    m_handlers.remove(name.toLower());
}

// Follows redirects until an answer names transports. The returned URL and redirect token are
// those of the last hop, so a later negotiation can continue from there instead of from the hub
// URL.
QCoro::Task<HubConnection::Negotiated> HubConnection::negotiate(QUrl url,
                                                                std::optional<QString> redirectToken)
{
    QPointer<HubConnection> self(this);
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        QString token;
        // A token received with a redirect takes precedence over the supplier and stays in use for
        // later hops unless a new one replaces it. Without one, the supplier is asked again on
        // each hop.
        if (redirectToken) {
            token = *redirectToken;
        } else if (m_options.accessTokenSupplier) {
            token = co_await m_options.accessTokenSupplier();
            ensureActive(self);
        }
        QNetworkRequest request(negotiateUrl(url));
        SignalrTransport::authorize(request, token);
        request.setRawHeader("X-Requested-With", "XMLHttpRequest");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
        request.setTransferTimeout(int(m_options.requestTimeout.count()));
        QNetworkReply *reply = m_options.network->post(request, QByteArray());
        // Remembered so that stop() and the destructor can abort the request, which ends the wait
        // below.
        m_negotiation = reply;
        const HttpOutcome response = co_await HttpOutcome::future(reply);
        ensureActive(self);
        m_negotiation = nullptr;
        if (!response.isOk()) {
            throw NegotiateException(
                QStringLiteral("Failed to complete negotiation with the server: %1").arg(response.describe()),
                response.status);
        }
        NegotiateResponse answer = NegotiateResponse::fromJson(response.body);
        if (answer.error)
            throw SignalrException(*answer.error);
        if (answer.isRedirect()) {
            url = answer.url;
            if (answer.accessToken)
                redirectToken = answer.accessToken;
            continue;
        }
        co_return Negotiated{std::move(answer), url, token, redirectToken};
    }
    throw SignalrException(QStringLiteral("Negotiate redirection limit exceeded."));
}

// One complete attempt, used by both start() and reconnect(): it returns normally only when the
// handshake succeeded and the transport is still in place, and otherwise throws. Setting the state
// is left to the caller.
QCoro::Task<void> HubConnection::openConnection()
{
    QPointer<HubConnection> self(this);
    Negotiated negotiated = co_await negotiate(m_options.url, std::nullopt);
    ensureActive(self);

    // Copied, because a further negotiation inside the loop replaces the answer this list came
    // from. The loop goes on through the first list.
    const QList<NegotiateResponse::Transport> offered = negotiated.response.availableTransports;
    QStringList failures;
    bool negotiateAgain = false;
    SignalrTransport *transport = nullptr;
    for (const NegotiateResponse::Transport &offer : offered) {
        // Offers are tried in the server's order; unknown names, transports the options exclude
        // and those without the Text format are passed over without counting as failures.
        const std::optional<TransportType> type = transportFromName(offer.name);
        if (!type || !(m_options.transports & *type) ||
            !offer.transferFormats.contains(QLatin1String("Text")))
            continue;
        // A failed transport may have left its connection half made on the server: start from a new one.
        if (negotiateAgain) {
            negotiated = co_await negotiate(negotiated.url, negotiated.redirectToken);
            ensureActive(self);
        }
        negotiateAgain = true;
        transport = createTransport(*type);
        // Set before starting, because the signal handlers ignore any transport that is not the
        // current one.
        m_transport = transport;
        QString failure;
        try {
            co_await transport->start(
                withQueryItem(negotiated.url, QStringLiteral("id"), negotiated.response.connectionToken),
                negotiated.accessToken, m_options.requestTimeout);
        } catch (const SignalrException &e) {
            failure = e.message();
        }
        ensureActive(self);
        // A start without an exception is not enough: if the transport closed meanwhile,
        // onTransportClosed() has cleared m_transport and the offer counts as failed. The local
        // pointer may then be stale, so it is only compared.
        if (failure.isEmpty() && m_transport == transport)
            break;
        failures << QStringLiteral("%1 failed: %2")
                        .arg(offer.name,
                             failure.isEmpty() ? QStringLiteral("The transport closed.") : failure);
        if (m_transport == transport)
            detachTransport();
        transport = nullptr;
    }
    if (!transport) {
        // An empty list means no offer was usable at all, as opposed to offers that were tried and
        // failed.
        if (failures.isEmpty()) {
            throw SignalrException(QStringLiteral(
                "None of the transports supported by the client are supported by the server."));
        }
        throw SignalrException(
            QStringLiteral("Unable to connect to the server with any of the available transports. %1")
                .arg(failures.join(QLatin1Char(' '))));
    }

    // Nothing of an earlier connection may remain: half a record left in the buffer would be
    // joined to the handshake answer, and an old close reason would be reported for the new
    // transport.
    m_buffer.clear();
    m_handshakeDone = false;
    m_lostDuringStart.clear();
    m_closing = false;
    m_closeError.clear();
    // A fresh result for each attempt, since the previous one may already be settled. The local
    // copy refers to the same result and stays usable if the connection is destroyed during the
    // wait.
    m_handshake = PendingResult<void>();
    const PendingResult<void> handshake = m_handshake;
    m_handshakeTimer.start(m_options.handshakeTimeout);
    transport->send(HubMessage::handshakeRequest(), [handshake](const QString &error) {
        if (!error.isEmpty())
            handshake.fail(SignalrException(error));
    });
    QString failure;
    try {
        co_await handshake.future();
    } catch (const SignalrException &e) {
        failure = e.message();
    }
    // Only existence is checked here, not a requested stop, so that the timer is stopped and the
    // transport detached before any failure is thrown.
    if (!self)
        throw SignalrException(Destroyed);
    m_handshakeTimer.stop();
    // The handshake can succeed and the transport close before this coroutine resumes. The reason
    // the server gave in its Close message is preferred, if one was found.
    if (failure.isEmpty() && m_transport != transport) {
        failure = m_lostDuringStart.isEmpty() ? QStringLiteral("The connection closed during the handshake.")
                                              : m_lostDuringStart;
    }
    if (!failure.isEmpty()) {
        if (m_transport == transport)
            detachTransport();
        throw SignalrException(failure);
    }
    ensureActive(self);
    m_connectionId = negotiated.response.connectionId;
}

// Runs one attempt per configured wait: with waits of 0 and 2000 ms it tries at once, then again 2
// seconds after the first failure, and closes with the second failure's text if that fails too.
QCoro::Task<void> HubConnection::reconnect(QString error)
{
    QPointer<HubConnection> self(this);
    m_state = State::Reconnecting;
    m_stopRequested = false;
    emit reconnecting(error);
    // A slot connected to the signal may have deleted the connection.
    if (!self)
        co_return;
    QString lastError = error;
    const QList<std::chrono::milliseconds> waits =
        m_options.reconnectWaits.value_or(QList<std::chrono::milliseconds>());
    for (const std::chrono::milliseconds wait : waits) {
        if (m_stopRequested)
            break;
        // Renewed for each round, as the last one is already resolved. Either the timer or
        // abortAttempt() resolves it, hence the check for a stop after the wait.
        m_reconnectWait = PendingResult<void>();
        const PendingResult<void> waited = m_reconnectWait;
        m_reconnectTimer.start(wait);
        co_await waited.future();
        if (!self)
            co_return;
        if (m_stopRequested)
            break;
        QString failure;
        try {
            co_await openConnection();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
            // An empty text stands for success below, so an exception without a message needs one.
            if (failure.isEmpty())
                failure = QStringLiteral("The connection could not be made.");
        }
        if (!self)
            co_return;
        if (m_stopRequested)
            break;
        if (failure.isEmpty()) {
            becomeConnected();
            emit reconnected(m_connectionId);
            co_return;
        }
        qCDebug(lcSignalr) << "Reconnection attempt failed:" << failure;
        lastError = failure;
    }
    // A requested stop is reported with an empty error, even if earlier attempts failed.
    finishClose(m_stopRequested ? QString() : lastError);
}

void HubConnection::becomeConnected()
{
    // The state has to be set before the ping, because sendRecord() arms the keep-alive timer only
    // when Connected.
    m_state = State::Connected;
    // Allowed anew for each connection, since a Close message or stop() may have forbidden it on
    // an earlier one.
    m_reconnectAllowed = true;
    m_stopRequested = false;
    if (m_transport && m_transport->needsKeepAlive()) {
        m_serverTimeoutTimer.start(m_options.serverTimeout);
        sendRecord(HubMessage::ping());
    }
    // Records that came with the handshake answer wait until the caller has seen the connection up.
    QMetaObject::invokeMethod(this, &HubConnection::processRecords, Qt::QueuedConnection);
}

SignalrTransport *HubConnection::createTransport(TransportType type)
{
    SignalrTransport *t = nullptr;
    switch (type) {
    case TransportType::WebSockets:
        t = new WebSocketTransport(this);
        break;
    case TransportType::ServerSentEvents:
        t = new ServerSentEventsTransport(m_options.network, m_options.requestTimeout, this);
        break;
    case TransportType::LongPolling:
        t = new LongPollingTransport(m_options.network, m_options.requestTimeout, this);
        break;
    }
    connect(t, &SignalrTransport::received, this, [this, t](const QString &text) {
        // A replaced transport can still emit while it closes; its text must not reach the buffer
        // of the current one.
        if (t == m_transport)
            onTransportReceived(text);
    });
    connect(t, &SignalrTransport::closed, this, [this, t](const QString &error) {
        if (t == m_transport)
            onTransportClosed(error);
    });
    return t;
}

void HubConnection::detachTransport()
{
    SignalrTransport *t = m_transport;
    // Cleared first, so that the connection no longer treats this transport as current while it is
    // being stopped.
    m_transport = nullptr;
    m_keepAliveTimer.stop();
    m_serverTimeoutTimer.stop();
    if (!t)
        return;
    t->disconnect(this);
    if (t->isOpen()) {
        // An open transport is allowed to finish closing and deletes itself afterwards. This
        // connection is made after the disconnect above and has the transport as receiver, so it
        // does not involve the hub connection.
        connect(t, &SignalrTransport::closed, t, &QObject::deleteLater);
        t->stop();
    } else {
        t->deleteLater();
    }
}

// Settles whatever the attempt may be waiting for, be it the negotiation reply, the pause between
// attempts or the handshake, because it is not known here which one it is.
void HubConnection::abortAttempt(const QString &reason)
{
    if (QNetworkReply *reply = m_negotiation) {
        // Cleared before aborting, because QNetworkReply emits finished from within abort().
        m_negotiation = nullptr;
        reply->abort();
    }
    m_reconnectTimer.stop();
    m_reconnectWait.resolve();
    m_handshakeTimer.stop();
    m_handshake.fail(SignalrException(reason));
    detachTransport();
}

void HubConnection::onTransportReceived(const QString &text)
{
    // Any text counts as a sign of life, not just pings. The timer is only restarted if running,
    // so it stays off during the handshake, on transports without keep-alive and while closing.
    if (m_serverTimeoutTimer.isActive())
        m_serverTimeoutTimer.start();
    if (!m_buffer.append(text)) {
        const QString error =
            QStringLiteral("The server sent a message longer than %1 MiB.").arg(MaxMessageMiB);
        qCWarning(lcSignalr) << "Closing the connection:" << error;
        m_buffer.clear();
        // During the handshake, openConnection() is waiting and detaches the transport itself;
        // afterwards the transport has to be closed from here.
        if (!m_handshakeDone)
            m_handshake.fail(SignalrException(error));
        else
            closeWithError(error);
        return;
    }
    // Only one record is taken here. Any that arrived with it stay in the buffer until
    // becomeConnected() has them processed; an incomplete record waits for more text.
    if (!m_handshakeDone) {
        QString record;
        if (!m_buffer.takeOne(&record))
            return;
        try {
            HubMessage::checkHandshakeResponse(record);
            m_handshakeDone = true;
            m_handshake.resolve();
        } catch (const SignalrException &e) {
            m_handshake.fail(e);
        }
        return;
    }
    if (m_state == State::Connected)
        processRecords();
}

void HubConnection::onTransportClosed(const QString &error)
{
    // When the close was started here, the stored reason wins over what the transport reports.
    // Both members are reset at once so they cannot colour the next connection.
    const QString reason = m_closing ? m_closeError : error;
    m_closing = false;
    m_closeError.clear();
    if (SignalrTransport *t = m_transport) {
        m_transport = nullptr;
        t->disconnect(this);
        t->deleteLater();
    }
    m_keepAliveTimer.stop();
    m_serverTimeoutTimer.stop();
    switch (m_state) {
    case State::Connecting:
    case State::Reconnecting:
        // A server that turns the client away right after the handshake says why in a Close that came with
        // it: that is the reason the start failed.
        if (m_handshakeDone && reason.isEmpty())
            m_lostDuringStart = closeReasonIn(m_buffer);
        // Ends the handshake wait if there is one. If the transport was still starting,
        // openConnection() notices instead that m_transport has been cleared.
        m_handshake.fail(SignalrException(
            reason.isEmpty() ? QStringLiteral("The connection closed during the handshake.") : reason));
        return;
    case State::Connected:
        connectionLost(reason);
        return;
    case State::Disconnecting:
        finishClose(QString());
        return;
    case State::Disconnected:
        return;
    }
}

void HubConnection::processRecords()
{
    QPointer<HubConnection> self(this);
    QString record;
    // The conditions are checked again for each record, since a handler can stop the connection
    // and a Close message sets m_closing; records behind it are then not dispatched.
    while (m_state == State::Connected && !m_closing && m_buffer.takeOne(&record)) {
        HubMessage message;
        try {
            message = HubMessage::fromJson(record);
        } catch (const SignalrException &e) {
            qCWarning(lcSignalr) << "Closing the connection:" << e.message();
            closeWithError(e.message());
            return;
        }
        dispatch(message);
        // A handler may have deleted the connection, and the loop condition reads members.
        if (!self)
            return;
    }
}

void HubConnection::dispatch(const HubMessage &message)
{
    switch (message.type) {
    case HubMessage::Invocation:
        invokeHandlers(message);
        return;
    case HubMessage::Completion: {
        const auto it = m_invocations.find(message.invocationId);
        if (it == m_invocations.end()) {
            qCDebug(lcSignalr) << "Completion for an unknown invocation ignored:" << message.invocationId;
            return;
        }
        const PendingResult<QJsonValue> pending = *it;
        // Removed before it is settled, so that a later loss of the connection cannot fail the
        // same invocation again.
        m_invocations.erase(it);
        if (!message.error.isEmpty())
            pending.fail(HubException(message.error));
        else
            pending.resolve(message.result);
        return;
    }
    case HubMessage::Close:
        // Only ever forbids reconnection; the decision falls in connectionLost(), after the
        // transport has closed.
        if (!message.allowReconnect)
            m_reconnectAllowed = false;
        closeWithError(message.error.isEmpty()
                           ? QString()
                           : QStringLiteral("Server returned an error on close: %1").arg(message.error));
        return;
    default:
        // Pings only keep the connection alive; stream messages are not used; later types are skipped.
        return;
    }
}

// Runs the handlers in order and sends the server one answer if the message carries an id.
// Exceptions stay here: they are logged and become an error completion.
void HubConnection::invokeHandlers(const HubMessage &message)
{
    const QString &id = message.invocationId;
    const auto it = m_handlers.constFind(message.target.toLower());
    if (it == m_handlers.constEnd()) {
        qCDebug(lcSignalr) << "No client method with the name" << message.target << "found.";
        if (!id.isEmpty())
            sendRecord(HubMessage::completionError(id, NoClientResult));
        return;
    }
    QPointer<HubConnection> self(this);
    // A copy: a handler may add or remove handlers for this method while it runs.
    const QList<ResultHandler> handlers = *it; // NOLINT(performance-unnecessary-copy-initialization)
    QJsonValue result(QJsonValue::Undefined);
    int results = 0;
    QString error;
    for (const ResultHandler &handler : handlers) {
        try {
            const QJsonValue value = handler(message.arguments);
            if (!value.isUndefined()) {
                result = value;
                ++results;
            }
            // Only the last handler decides about the error. If the first throws and the second
            // returns 5, the server gets 5; if the first returns 5 and the second throws, it gets
            // the error.
            error.clear();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            qCWarning(lcSignalr) << "Handler for" << message.target << "failed:" << error;
        } catch (...) {
            error = QStringLiteral("The client method failed.");
            qCWarning(lcSignalr) << "Handler for" << message.target << "failed.";
        }
        if (!self)
            return;
    }
    if (id.isEmpty())
        return;
    // Two handlers returning a value make the answer ambiguous and yield an error, whereas one
    // value next to handlers returning Undefined is sent as the result.
    if (results > 1)
        sendRecord(HubMessage::completionError(id, QStringLiteral("Client provided multiple results.")));
    else if (!error.isEmpty())
        sendRecord(HubMessage::completionError(id, error));
    else if (result.isUndefined())
        sendRecord(HubMessage::completionError(id, NoClientResult));
    else
        sendRecord(HubMessage::completion(id, result));
}

void HubConnection::closeWithError(const QString &error)
{
    // The first reason is kept: further errors while the transport is closing change nothing.
    if (m_closing || !m_transport)
        return;
    // The flag and the reason are set before stop(), because the transport may report its closing
    // during that call and onTransportClosed() reads both.
    m_closing = true;
    m_closeError = error;
    m_keepAliveTimer.stop();
    m_serverTimeoutTimer.stop();
    m_transport->stop();
}

void HubConnection::connectionLost(const QString &error)
{
    m_buffer.clear();
    // Invocations do not carry over to the next connection, so they fail now, even if a
    // reconnection follows.
    failPendingInvocations(error);
    if (m_reconnectAllowed && m_options.reconnectWaits && !m_options.reconnectWaits->isEmpty()) {
        // The task is not awaited: a QCoro coroutine starts running when called and continues from
        // the event loop after its first wait.
        reconnect(error);
        return;
    }
    finishClose(error);
}

// The end of every established connection and of a reconnection given up. The signal comes last,
// as a slot may start the connection again or delete it; no member may be used after it.
void HubConnection::finishClose(const QString &error)
{
    m_state = State::Disconnected;
    m_connectionId.clear();
    m_buffer.clear();
    failPendingInvocations(error);
    resolveStopWaiters();
    emit closed(error);
}

void HubConnection::failPendingInvocations(const QString &error)
{
    // The table is emptied before anything is failed, so that code resumed by a failure finds no
    // entry that is about to be settled.
    const auto pending = std::exchange(m_invocations, {});
    const QString text = error.isEmpty() ? InvocationCanceled : error;
    for (const PendingResult<QJsonValue> &p : pending)
        p.fail(ConnectionClosedException(text));
}

void HubConnection::resolveStopWaiters()
{
    const auto waiters = std::exchange(m_stopWaiters, {});
    for (const PendingResult<void> &w : waiters)
        w.resolve();
}

void HubConnection::sendRecord(const QString &record, std::function<void(const QString &error)> done)
{
    if (!m_transport) {
        if (done)
            done(NotConnected);
        return;
    }
    // Every record sent restarts the interval, so a ping goes out only after a full interval
    // without other traffic.
    if (m_state == State::Connected && m_transport->needsKeepAlive())
        m_keepAliveTimer.start(m_options.keepAliveInterval);
    m_transport->send(record, std::move(done));
}

void HubConnection::onKeepAlive()
{
    // Sending the ping arms the timer again through sendRecord(), which keeps the pings going.
    if (m_state == State::Connected && !m_closing)
        sendRecord(HubMessage::ping());
}

void HubConnection::onServerTimeout()
{
    // Takes the same path as other errors and leaves m_reconnectAllowed as it is, so a silent
    // server can lead to a reconnection.
    if (m_state == State::Connected)
        closeWithError(ServerTimeout);
}

} // namespace qv::signalr
