#pragma once

#include "hubconnectionoptions.h"
#include "hubmessage.h"
#include "negotiateresponse.h"
#include "pendingresult.h"
#include "recordbuffer.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QNetworkReply;

namespace qv::signalr {

class SignalrTransport;

// A client connection to a SignalR hub speaking the JSON hub protocol, on the thread's event loop.
// Failures of start(), invoke() and send() are SignalrException (or its subclasses) thrown from the task.
// Destroying the connection at any time is safe: whatever waits on it fails or completes in a later step.
class HubConnection : public QObject {
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected, Reconnecting, Disconnecting };
    Q_ENUM(State)

    // Receives the arguments of a server message.
    using Handler = std::function<void(const QJsonArray &arguments)>;
    // Receives the arguments of a server invocation and returns the result (Undefined: none); may throw.
    using ResultHandler = std::function<QJsonValue(const QJsonArray &arguments)>;

    explicit HubConnection(HubConnectionOptions options, QObject *parent = nullptr);
    ~HubConnection() override;

    State state() const { return m_state; }
    // The server's id of the current connection; empty when not connected.
    QString connectionId() const { return m_connectionId; }
    // The transport in use; unset when not connected.
    std::optional<TransportType> transportType() const;

    // Negotiates, opens the first transport that works and completes the handshake. A failed start is not
    // retried. Only from Disconnected.
    QCoro::Task<void> start();
    // Closes the connection (a Close message, then the transport) or ends a start or reconnection in
    // progress; completes once Disconnected.
    QCoro::Task<void> stop();

    // Completes with the server's result (Undefined for a void method). Fails with HubException carrying the
    // server's error, or ConnectionClosedException when the connection closes first.
    QCoro::Task<QJsonValue> invoke(QString method, QJsonArray arguments = {});
    // Sends without waiting for the server; completes once the message went out.
    QCoro::Task<void> send(QString method, QJsonArray arguments = {});

    // Handlers by message name, matched without regard to case; several per name run in the order added.
    void on(const QString &name, Handler handler);
    void onInvocation(const QString &name, ResultHandler handler);
    void off(const QString &name);

signals:
    // The connection was lost and automatic reconnection begins.
    void reconnecting(const QString &error);
    void reconnected(const QString &connectionId);
    // The connection ended for good: stopped (empty error), refused by the server, lost without automatic
    // reconnection, or every reconnection attempt failed.
    void closed(const QString &error);

private:
    struct Negotiated {
        NegotiateResponse response;
        QUrl url;
        QString accessToken;
        std::optional<QString> redirectToken;
    };

    static void ensureActive(const QPointer<HubConnection> &self);
    QCoro::Task<void> openConnection();
    QCoro::Task<Negotiated> negotiate(QUrl url, std::optional<QString> redirectToken);
    QCoro::Task<void> reconnect(QString error);
    void becomeConnected();

    SignalrTransport *createTransport(TransportType type);
    void detachTransport();
    void abortAttempt(const QString &reason);
    void onTransportReceived(const QString &text);
    void onTransportClosed(const QString &error);
    void processRecords();
    void dispatch(const HubMessage &message);
    void invokeHandlers(const HubMessage &message);
    void closeWithError(const QString &error);
    void connectionLost(const QString &error);
    void finishClose(const QString &error);
    void failPendingInvocations(const QString &error);
    void resolveStopWaiters();
    void sendRecord(const QString &record, std::function<void(const QString &error)> done = {});
    void onKeepAlive();
    void onServerTimeout();

    HubConnectionOptions m_options;
    State m_state = State::Disconnected;
    QString m_connectionId;
    QPointer<SignalrTransport> m_transport;
    QPointer<QNetworkReply> m_negotiation;
    RecordBuffer m_buffer;
    bool m_handshakeDone = false;
    QString m_lostDuringStart; // why the server ended the connection before the start completed
    PendingResult<void> m_handshake;
    bool m_stopRequested = false;
    bool m_closing = false; // the transport is being closed after an error or a Close message
    QString m_closeError;   // the reason to report once it has closed
    bool m_reconnectAllowed = true;
    PendingResult<void> m_reconnectWait;
    QList<PendingResult<void>> m_stopWaiters;
    QHash<QString, PendingResult<QJsonValue>> m_invocations;
    qint64 m_nextInvocationId = 0;
    QHash<QString, QList<ResultHandler>> m_handlers;
    QTimer m_handshakeTimer;
    QTimer m_keepAliveTimer;
    QTimer m_serverTimeoutTimer;
    QTimer m_reconnectTimer;
};

} // namespace qv::signalr
