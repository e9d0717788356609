/*
 * Runs the host's side of a live session over one hub connection, made on demand: each operation
 * first awaits _connected(), which reuses, awaits or replaces m_connection, and then invokes a
 * server method by name. Messages from the server travel the other way, through the handlers set
 * in buildConnection() to onMessage() and into m_events, where changes of the connection are added
 * too. A co_await may outlast this object or its connection, so the coroutines check their
 * QPointers afterwards.
 */
#include "live/signalrhosthub.h"

#include "api/jsonreaders.h"
#include "core/serverclock.h"
#include "live/signalr/hubconnection.h"
#include "live/signalr/hubconnectionbuilder.h"
#include "live/signalr/signalrexception.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>

namespace qv {

using signalr::HubConnection;

namespace {

// QCoro moves from an lvalue given to co_return: a member is returned through a copy.
QPointer<HubConnection> copyOf(const QPointer<HubConnection> &connection)
{
    return connection;
}

// Gone is thrown when this client or its connection object no longer exists, Replaced when the
// client lives on but the awaited connection did not end up as its connected one.
const QString Gone = QStringLiteral("The live test hub client was closed.");
const QString Replaced = QStringLiteral("The connection was stopped before it was ready.");
const QString HostMethod = QStringLiteral("Host");

// A message reaches onMessage() only if its name is listed here, since the handlers are registered
// from this list.
const QStringList MessageNames{QStringLiteral("lobby"),     QStringLiteral("question"),
                               QStringLiteral("answered"),  QStringLiteral("locked"),
                               QStringLiteral("revealed"),  QStringLiteral("finished"),
                               QStringLiteral("cancelled"), QStringLiteral("auto")};

// Asked at every connection attempt, reconnections included.
QCoro::Task<QString> tokenOrEmpty(SignalrHostHub::TokenSupplier supplier)
{
    if (!supplier)
        co_return QString();
    const std::optional<QString> token = co_await supplier();
    co_return token.value_or(QString());
}

// Stops a connection that is no longer wanted and lets it go; errors of stopping do not matter. Needs nothing
// of the hub client, which may be gone meanwhile.
QCoro::Task<void> retire(QPointer<HubConnection> connection)
{
    if (!connection)
        co_return;
    try {
        co_await connection->stop();
    } catch (...) {
    }
    if (connection)
        connection->deleteLater();
}

} // namespace

SignalrHostHub::SignalrHostHub(QUrl hubUri, TokenSupplier tokenSupplier, QNetworkAccessManager *network,
                               HostHubOptions options, QObject *parent)
    : QObject(parent), m_hubUri(std::move(hubUri)), m_tokenSupplier(std::move(tokenSupplier)),
      m_network(network), m_options(std::move(options))
{
}

SignalrHostHub::~SignalrHostHub()
{
    // The connection outlives us long enough to say goodbye to the server.
    if (m_connection)
        retire(std::exchange(m_connection, nullptr));
}

signalr::HubConnection *SignalrHostHub::connection() const
{
    return m_connection;
}

QCoro::Task<HostSnapshot> SignalrHostHub::host(QString sessionId)
{
    const QPointer<HubConnection> connection = co_await _connected();
    if (!connection)
        throw signalr::SignalrException(Gone);
    const QJsonArray arguments{sessionId}; // g++ 12: no braced list inside a co_await expression
    const QJsonValue result = co_await connection->invoke(HostMethod, arguments);
    const HostSnapshot snapshot = HostSnapshot::fromJson(asMap(result).value_or(QJsonObject()));
    ServerClock::noteMs(snapshot.serverNow);
    co_return snapshot;
}

QCoro::Task<void> SignalrHostHub::showQuestion(QString sessionId, int index)
{
    return _call(QStringLiteral("ShowQuestion"), QJsonArray{sessionId, index});
}

QCoro::Task<void> SignalrHostHub::lock(QString sessionId)
{
    return _call(QStringLiteral("Lock"), QJsonArray{sessionId});
}

QCoro::Task<void> SignalrHostHub::reveal(QString sessionId)
{
    return _call(QStringLiteral("Reveal"), QJsonArray{sessionId});
}

QCoro::Task<void> SignalrHostHub::finish(QString sessionId)
{
    return _call(QStringLiteral("Finish"), QJsonArray{sessionId});
}

QCoro::Task<void> SignalrHostHub::cancel(QString sessionId)
{
    return _call(QStringLiteral("Cancel"), QJsonArray{sessionId});
}

QCoro::Task<void> SignalrHostHub::pauseAuto(QString sessionId)
{
    return _call(QStringLiteral("PauseAuto"), QJsonArray{sessionId});
}

QCoro::Task<void> SignalrHostHub::resumeAuto(QString sessionId)
{
    return _call(QStringLiteral("ResumeAuto"), QJsonArray{sessionId});
}

QCoro::Task<void> SignalrHostHub::disconnect()
{
    // Cleared first: the closing connection is no longer ours, so its close reports nothing.
    QPointer<HubConnection> connection = std::exchange(m_connection, nullptr);
    // Operations already waiting hold their own future, so clearing this one leaves none of them
    // stranded.
    m_starting.reset();
    co_await retire(connection);
}

// Shared by the commands whose result is ignored. Method and arguments come by value because the
// coroutine uses them after suspending, when a caller's temporaries are gone.
QCoro::Task<void> SignalrHostHub::_call(QString method, QJsonArray arguments)
{
    const QPointer<HubConnection> connection = co_await _connected();
    if (!connection)
        throw signalr::SignalrException(Gone);
    co_await connection->invoke(method, arguments);
}

// Yields a connected connection or throws. Two operations called together on a fresh client share
// one: the first builds it and sets m_starting, the second finds both set, waits for that start
// and returns the same connection. If disconnect() comes in between, neither gets the connection
// it waited for.
QCoro::Task<QPointer<HubConnection>> SignalrHostHub::_connected()
{
    QPointer<SignalrHostHub> self(this);
    if (m_connection && m_connection->state() == HubConnection::State::Connected)
        co_return copyOf(m_connection);

    if (m_connection && m_starting) {
        // Another operation is opening this connection: wait for it rather than stop it.
        const QFuture<void> started = m_starting->future();
        // The future is a local copy because m_starting may be reset during the wait.
        co_await started;
        if (!self)
            throw signalr::SignalrException(Gone);
        if (m_connection && m_connection->state() == HubConnection::State::Connected)
            co_return copyOf(m_connection);
        throw signalr::SignalrException(Replaced);
    }

    if (const QPointer<HubConnection> old = m_connection) {
        // Starting, reconnecting or closed: a fresh connection replaces it.
        co_await retire(old);
        if (!self)
            throw signalr::SignalrException(Gone);
        // Another operation may have retired the same connection and put a new one in place during
        // the wait; starting over joins that one instead of opening a second.
        if (m_connection != old)
            co_return co_await _connected();
        m_connection = nullptr;
    }

    HubConnection *connection = buildConnection();
    m_connection = connection;
    // Both copies share one promise, so the local one can still settle the waiters after
    // disconnect() cleared m_starting or this object was destroyed.
    const signalr::PendingResult<void> starting;
    m_starting = starting;
    std::exception_ptr failure;
    try {
        co_await connection->start();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        starting.fail(failure);
    else
        starting.resolve();
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        throw signalr::SignalrException(Gone);
    }
    // If disconnect() ran and a newer start followed, m_starting belongs to that one and must
    // stay.
    if (m_connection == connection)
        m_starting.reset();
    if (failure)
        std::rethrow_exception(failure);
    // The identity test comes first: a connection that was let go may already be deleted, and its
    // state may be read only while m_connection still holds it.
    if (m_connection != connection || connection->state() != HubConnection::State::Connected)
        throw signalr::SignalrException(Replaced);
    co_return copyOf(m_connection);
}

HubConnection *SignalrHostHub::buildConnection()
{
    HubConnection *connection =
        signalr::HubConnectionBuilder(m_hubUri, m_network)
            .withAccessTokenSupplier([supplier = m_tokenSupplier] { return tokenOrEmpty(supplier); })
            .withTransports(m_options.transports)
            .withKeepAliveInterval(m_options.keepAliveInterval)
            .withServerTimeout(m_options.serverTimeout)
            .withAutomaticReconnect(m_options.reconnectWaits)
            .build();

    // The message handlers have no receiver object to end them, unlike the connects below, and
    // retire() lets the connection outlive this object; hence the guard.
    QPointer<SignalrHostHub> self(this);
    for (const QString &name : MessageNames) {
        connection->on(name, [self, name](const QJsonArray &arguments) {
            if (self)
                self->onMessage(name, arguments);
        });
    }
    QObject::connect(connection, &HubConnection::reconnecting, this,
                     [this] { m_events.add(ConnectionEvent{false}); });
    QObject::connect(connection, &HubConnection::reconnected, this,
                     [this] { m_events.add(ConnectionEvent{true}); });
    // A connection given up by disconnect() or the destructor no longer matches m_connection, so
    // its close is not taken for a loss of the current one.
    QObject::connect(connection, &HubConnection::closed, this, [this, connection] {
        if (m_connection == connection)
            m_events.add(ConnectionEvent{false});
    });
    return connection;
}

void SignalrHostHub::onMessage(const QString &name, const QJsonArray &arguments)
{
    // A message without arguments gets an Undefined payload. The server's time is noted before the
    // event is added, and also when parseHostEvent() yields none.
    const QJsonValue payload = arguments.isEmpty() ? QJsonValue(QJsonValue::Undefined) : arguments.first();
    if (const std::optional<qint64> serverNow = serverNowOf(payload))
        ServerClock::noteMs(*serverNow);
    if (std::optional<HostEvent> event = parseHostEvent(name, payload))
        m_events.add(*event);
}

} // namespace qv
