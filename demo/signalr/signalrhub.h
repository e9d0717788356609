#pragma once

#include "httprequest.h"
#include "httpresponse.h"
#include "signalrhubcall.h"
#include "signalrhuberror.h"
#include "signalrhuboptions.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

namespace qv {

class HttpServer;
class HttpExchange;
class SignalrHubConnection;

// The server end of a SignalR hub (JSON hub protocol, text transfer format) mounted on an HttpServer at
// `path`: POST {path}/negotiate, then WebSockets, Server-Sent Events or long polling on {path}.
// Other routes of the same HttpServer stay free for the caller.
class SignalrHub : public QObject {
    Q_OBJECT
public:
    // Returns the authenticated user for a bearer token, or nullopt to refuse it (401). The token comes
    // from the Authorization header, else from an access_token query item; it is empty when there is none.
    using TokenValidator = std::function<std::optional<QString>(const QString &token)>;
    // Completes with the result (QJsonValue::Undefined: none, sent as a null result) or throws
    // SignalrHubError (or SignalrHubCallRefused).
    using MethodHandler = std::function<QJsonValue(const SignalrHubCall &call)>;
    using AsyncMethodHandler = std::function<QCoro::Task<QJsonValue>(SignalrHubCall call)>;
    // Sees every request to the hub's routes first; a response returned here is sent instead (faults:
    // refuse an upgrade, answer negotiate with a redirect, an error body or 500).
    using Interceptor = std::function<std::optional<HttpResponse>(const HttpRequest &request)>;
    // Runs once a connection has completed its handshake, before `connected`; may throw SignalrHubError (or
    // anything else) to refuse it: the client then gets a Close with the error and no reconnect.
    // `query` is the query of the request that opened the transport.
    using ConnectHandler = std::function<void(const SignalrHubCall &call, const QUrlQuery &query)>;

    SignalrHub(HttpServer *server, const QString &path, SignalrHubOptions options = {},
               QObject *parent = nullptr);
    ~SignalrHub() override;

    QString path() const { return m_path; }
    const SignalrHubOptions &options() const { return m_options; }

    // Without a validator every request is accepted and the user is empty.
    void setTokenValidator(TokenValidator validator) { m_validator = std::move(validator); }
    void setInterceptor(Interceptor interceptor) { m_interceptor = std::move(interceptor); }
    void setConnectHandler(ConnectHandler handler) { m_connectHandler = std::move(handler); }

    // Names are matched without regard to case; a later registration replaces an earlier one.
    void addMethod(const QString &name, MethodHandler handler);
    void addAsyncMethod(const QString &name, AsyncMethodHandler handler);

    // Server-to-client invocations without id (fire and forget). False when the connection is unknown.
    bool sendToConnection(const QString &connectionId, const QString &target,
                          const QJsonArray &arguments = {});
    void sendToGroup(const QString &group, const QString &target, const QJsonArray &arguments = {});
    void sendToAll(const QString &target, const QJsonArray &arguments = {});
    // A server-to-client invocation with an id (client result); the client's Completion arrives through
    // messageReceived. Returns the invocation id, empty when the connection is unknown.
    QString invokeOnConnection(const QString &connectionId, const QString &target,
                               const QJsonArray &arguments = {});

    void addToGroup(const QString &connectionId, const QString &group);
    void removeFromGroup(const QString &connectionId, const QString &group);
    QStringList groupMembers(const QString &group) const;

    // Connections that completed the handshake and are not gone.
    QStringList connectionIds() const;
    QString userOf(const QString &connectionId) const;
    std::optional<SignalrTransport> transportOf(const QString &connectionId) const;

    // Ends a connection in order: a Close record (with error and allowReconnect when given), then the
    // transport ends (WebSocket close 1000, SSE stream end, long poll 204).
    void closeConnection(const QString &connectionId, const QString &error = {}, bool allowReconnect = false);

    // Fault hooks.
    void dropConnection(const QString &connectionId); // the transport vanishes without a Close
    void dropAll();
    // A stalled connection neither answers nor sends (no completions, no pings); what it would have sent
    // and what it received are held and processed when the stall ends.
    void setStalled(const QString &connectionId, bool stalled);
    void sendRaw(const QString &connectionId, const QByteArray &bytes); // written to the transport as is
    void sendGarbage(const QString &connectionId);                      // a record that is not JSON

signals:
    // After a successful handshake; user as returned by the token validator.
    void connected(const QString &connectionId, const QString &user);
    // When a connection that had connected is gone (Close, transport end, time-out, drop).
    void disconnected(const QString &connectionId, const QString &user);
    // Every record received after the handshake (pings, invocations, completions, Close).
    void messageReceived(const QString &connectionId, const QJsonObject &message);

private:
    friend class SignalrHubConnection;

    void handleNegotiate(HttpExchange *exchange);
    void handleTransport(HttpExchange *exchange);
    std::optional<QString> authenticate(const HttpRequest &request, HttpExchange *exchange);
    SignalrHubConnection *byToken(const QString &token) const;
    SignalrHubConnection *byId(const QString &connectionId) const;
    void dispatchInvocation(SignalrHubConnection *connection, const QJsonObject &invocation);
    void onHandshakeDone(SignalrHubConnection *connection);
    // The connection has ended: its id and groups go, and listeners are told.
    void onConnectionGone(SignalrHubConnection *connection, bool wasConnected);
    // Its transport has ended too: requests with its token are answered as for an unknown one.
    void onTransportGone(SignalrHubConnection *connection);

    HttpServer *m_server;
    QString m_path;
    SignalrHubOptions m_options;
    TokenValidator m_validator;
    Interceptor m_interceptor;
    ConnectHandler m_connectHandler;
    QHash<QString, AsyncMethodHandler> m_methods; // lower-case name
    QHash<QString, SignalrHubConnection *> m_byToken;
    QHash<QString, SignalrHubConnection *> m_byId;
    QHash<QString, QSet<QString>> m_groups; // group -> connection ids
};

} // namespace qv
