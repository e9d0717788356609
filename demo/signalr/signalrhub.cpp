/*
 * Serves a SignalR hub over an HttpServer: a negotiate request creates a connection, later
 * requests on the hub path attach it to a transport or carry its data, and client invocations run
 * registered handlers whose results go back as completion records. Two maps share the connections:
 * m_byToken serves incoming HTTP requests, while m_byId serves sends, groups and the control
 * calls. Groups hold connection ids rather than pointers. A connection leaves the id map and its
 * groups in onConnectionGone and the token map in onTransportGone, so a request can still find it
 * between the two.
 */
#include "signalrhub.h"

#include "httpserver.h"
#include "signalrhubconnection.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebSocket>
#include <algorithm>

namespace qv {

namespace {

// Sixteen random bytes become 22 characters: base64 gives 24, and the two trailing '=' are left
// out. The URL alphabet lets the result stand in a query string unescaped.
QString randomId()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Lets a plain handler be stored and awaited like an asynchronous one. An exception it throws is
// kept in the task and comes out at the co_await in runInvocation, so both kinds share the same
// error handling.
QCoro::Task<QJsonValue> runSync(SignalrHub::MethodHandler handler, SignalrHubCall call)
{
    co_return handler(call);
}

// Type 3 is a completion in SignalR's JSON protocol. The caller adds either "result" or "error",
// never both.
QJsonObject completion(const QString &invocationId)
{
    return QJsonObject{{QStringLiteral("type"), 3}, {QStringLiteral("invocationId"), invocationId}};
}

// Everything is taken by value because the coroutine can outlive its caller: the frame then owns
// the handler, including a lambda's captures, until the call ends. The connection is held by a
// QPointer since it may be deleted while the handler is suspended.
QCoro::Task<> runInvocation(QPointer<SignalrHubConnection> connection, std::optional<QString> invocationId,
                            SignalrHub::AsyncMethodHandler handler, SignalrHubCall call)
{
    const QString failed =
        QStringLiteral("An unexpected error occurred invoking '%1' on the server.").arg(call.method);
    QJsonValue result = QJsonValue::Undefined;
    QString error;
    try {
        // The handler gets a copy of the call, so call.method is still there for the messages
        // below. The specific exception types are caught first, because an earlier std::exception
        // clause would also take any type derived from it.
        result = co_await handler(call);
    } catch (const SignalrHubError &e) {
        // A SignalrHubError is the one exception whose own text reaches the client. For method
        // "Join" and reason "Full" it reads: An unexpected error occurred invoking 'Join' on the
        // server. HubException: Full.
        error = failed + QStringLiteral(" HubException: ") + e.reason();
    } catch (const SignalrHubCallRefused &e) {
        error = e.reason() == SignalrHubCallRefused::Reason::Unauthorized
                    ? QStringLiteral("Failed to invoke '%1' because user is unauthorized").arg(call.method)
                    : QStringLiteral("Failed to invoke '%1' due to an error on the server.").arg(call.method);
    } catch (const std::exception &e) {
        qWarning("Hub method %s failed: %s", qPrintable(call.method), e.what());
        error = failed;
    } catch (...) {
        error = failed;
    }
    // Checked after the await, when the connection may have closed or been deleted. Without an
    // invocation id the client expects no reply, so the handler has run but its result or error is
    // dropped.
    if (!connection || !invocationId || connection->state() != SignalrHubConnection::State::Connected)
        co_return;
    QJsonObject record = completion(*invocationId);
    // A method without a result completes with a null one, as the stock server's void methods do.
    if (!error.isEmpty())
        record.insert(QStringLiteral("error"), error);
    else
        record.insert(QStringLiteral("result"), result.isUndefined() ? QJsonValue(QJsonValue::Null) : result);
    connection->sendRecord(record);
}

// Type 1 is an invocation. As built here it has no invocationId and so asks for no reply;
// invokeOnConnection adds one.
QJsonObject invocation(const QString &target, const QJsonArray &arguments)
{
    return QJsonObject{{QStringLiteral("type"), 1},
                       {QStringLiteral("target"), target},
                       {QStringLiteral("arguments"), arguments}};
}

} // namespace

SignalrHub::SignalrHub(HttpServer *server, const QString &path, SignalrHubOptions options, QObject *parent)
    : QObject(parent), m_server(server), m_path(path), m_options(options)
{
    // The server keeps the route handlers and may outlive the hub, so they hold a guarded pointer
    // and answer 404 once the hub is gone. The empty method matches any, which leaves the 405
    // answers to the handlers below.
    QPointer<SignalrHub> self(this);
    server->routeAsync({}, path + QStringLiteral("/negotiate"), [self](HttpExchange *exchange) {
        if (self)
            self->handleNegotiate(exchange);
        else
            exchange->respond(HttpResponse::empty(404));
    });
    server->routeAsync({}, path, [self](HttpExchange *exchange) {
        if (self)
            self->handleTransport(exchange);
        else
            exchange->respond(HttpResponse::empty(404));
    });
}

SignalrHub::~SignalrHub()
{
    // Connections are children; they must not call back into a half-destroyed hub.
    const auto connections = m_byToken.values();
    // The maps are emptied before the first delete, so a lookup made while a connection is being
    // destroyed finds nothing. The loop runs over the copy taken above.
    m_byToken.clear();
    m_byId.clear();
    for (SignalrHubConnection *connection : connections) {
        connection->disconnect();
        delete connection;
    }
}

void SignalrHub::addMethod(const QString &name, MethodHandler handler)
{
    // Names are stored in lower case and dispatchInvocation lowers the target too, so "Join" and
    // "join" are one method, and registering the second replaces the first.
    m_methods.insert(name.toLower(), [handler = std::move(handler)](SignalrHubCall call) {
        return runSync(handler, std::move(call));
    });
}

void SignalrHub::addAsyncMethod(const QString &name, AsyncMethodHandler handler)
{
    m_methods.insert(name.toLower(), std::move(handler));
}

// Gives nothing when the request was refused; the 401 has then already been sent, and the caller
// must return without answering again. With no validator set it gives an empty user name, which
// counts as accepted.
std::optional<QString> SignalrHub::authenticate(const HttpRequest &request, HttpExchange *exchange)
{
    if (!m_validator)
        return QString();
    QString token = request.bearerToken();
    // Browsers cannot set an Authorization header on a WebSocket or an EventSource, so SignalR
    // clients put the token in the query there.
    if (token.isEmpty())
        token = request.queryValue(QStringLiteral("access_token"));
    std::optional<QString> user = m_validator(token);
    if (!user)
        exchange->respond(HttpResponse::empty(401).withHeader("WWW-Authenticate", "Bearer"));
    return user;
}

void SignalrHub::handleNegotiate(HttpExchange *exchange)
{
    const HttpRequest &request = exchange->request();
    if (m_interceptor) {
        // The interceptor comes before the method and token checks, so its response can replace
        // any answer; an empty optional lets the request go on.
        if (std::optional<HttpResponse> response = m_interceptor(request))
            return exchange->respond(*response);
    }
    if (request.method != "POST")
        return exchange->respond(HttpResponse::empty(405).withHeader("Allow", "POST"));
    const std::optional<QString> user = authenticate(request, exchange);
    if (!user)
        return;

    int version = 0;
    if (request.hasQueryItem(QStringLiteral("negotiateVersion"))) {
        bool ok = false;
        version = request.queryValue(QStringLiteral("negotiateVersion")).toInt(&ok);
        // The error goes out with status 200, in the "error" field of the negotiate body, where a
        // SignalR client looks for it.
        if (!ok) {
            return exchange->respond(HttpResponse::json(
                QJsonObject{{QStringLiteral("error"),
                             QStringLiteral("The client requested a non-integer protocol version.")}}));
        }
    }
    // A client asking for a newer version gets the highest one spoken here: 7 becomes 1, -2
    // becomes 0, and a missing parameter stays 0.
    version = std::clamp(version, 0, 1);

    const QString id = randomId();
    // From version 1 on, the token that admits requests is separate from the connection id, so
    // knowing the id is not enough to reach the connection. Version 0 has a single value for both,
    // and the reply then carries no token field.
    const QString token = version >= 1 ? randomId() : id;
    auto *connection = new SignalrHubConnection(this, id, token, *user);
    m_byToken.insert(token, connection);
    m_byId.insert(id, connection);

    QJsonArray transports;
    const QJsonArray textAndBinary{QStringLiteral("Text"), QStringLiteral("Binary")};
    if (m_options.transports.testFlag(SignalrTransport::WebSockets))
        transports.append(QJsonObject{{QStringLiteral("transport"), QStringLiteral("WebSockets")},
                                      {QStringLiteral("transferFormats"), textAndBinary}});
    if (m_options.transports.testFlag(SignalrTransport::ServerSentEvents))
        transports.append(
            QJsonObject{{QStringLiteral("transport"), QStringLiteral("ServerSentEvents")},
                        {QStringLiteral("transferFormats"), QJsonArray{QStringLiteral("Text")}}});
    if (m_options.transports.testFlag(SignalrTransport::LongPolling))
        transports.append(QJsonObject{{QStringLiteral("transport"), QStringLiteral("LongPolling")},
                                      {QStringLiteral("transferFormats"), textAndBinary}});

    QJsonObject body{{QStringLiteral("connectionId"), id},
                     {QStringLiteral("availableTransports"), transports}};
    if (version >= 1) {
        body.insert(QStringLiteral("negotiateVersion"), version);
        body.insert(QStringLiteral("connectionToken"), token);
    }
    exchange->respond(HttpResponse::json(body));
}

// Serves all three transports on one path: an upgrade GET opens a WebSocket, a GET accepting
// text/event-stream opens an event stream, any other GET is a long poll, POST carries client data
// and DELETE ends long polling. Each branch must answer the exchange exactly once.
void SignalrHub::handleTransport(HttpExchange *exchange)
{
    const HttpRequest &request = exchange->request();
    if (m_interceptor) {
        if (std::optional<HttpResponse> response = m_interceptor(request))
            return exchange->respond(*response);
    }
    const QByteArray method = request.method;
    if (method != "GET" && method != "POST" && method != "DELETE")
        return exchange->respond(HttpResponse::empty(405).withHeader("Allow", "GET, POST, DELETE"));
    const std::optional<QString> user = authenticate(request, exchange);
    if (!user)
        return;
    // Despite its name, the "id" parameter carries the connection token; in version 0 the two are
    // equal.
    const QString id = request.queryValue(QStringLiteral("id"));
    if (id.isEmpty())
        return exchange->respond(HttpResponse::text("Connection ID required", 400));
    SignalrHubConnection *connection = byToken(id);
    // A connection that has ended but whose long polling has not yet had its end still answers polls
    // and DELETE; nothing is sent into it any more.
    if (!connection || (connection->state() == SignalrHubConnection::State::Gone && method == "POST"))
        return exchange->respond(HttpResponse::text("No Connection with that ID", 404));
    // The user must be the one who negotiated, so a valid login of someone else cannot take over
    // the connection. Without a validator both names are empty and there is nothing to compare.
    if (m_validator && *user != connection->user())
        return exchange->respond(HttpResponse::empty(403));

    const std::optional<SignalrTransport> current = connection->transport();
    // Each request made before a transport is attached overwrites the stored query, which
    // onHandshakeDone later hands to the connect handler.
    if (!current)
        connection->setOpeningQuery(request.query());
    // This and the next lambda return true when they have already sent the refusal. The callers
    // join them with ||, so after one has answered the other is not run and no second answer is
    // sent.
    auto refuseSwitch = [&](SignalrTransport wanted) {
        if (!current || *current == wanted)
            return false;
        exchange->respond(HttpResponse::text("Cannot change transports mid-connection", 400));
        return true;
    };
    auto disabled = [&](SignalrTransport transport) {
        if (m_options.transports.testFlag(transport))
            return false;
        exchange->respond(HttpResponse::text("No transport of that kind is enabled", 404));
        return true;
    };

    if (method == "GET" && request.isWebSocketUpgrade()) {
        if (disabled(SignalrTransport::WebSockets) || refuseSwitch(SignalrTransport::WebSockets))
            return;
        if (current)
            return exchange->respond(HttpResponse::text("Connection already has an active WebSocket", 409));
        // The handshake finishes later, so the state is checked again in the receiver: of two
        // upgrades under way together, both can pass the checks above, and the later one must be
        // closed if the other has attached. The receiver owns the socket and therefore has to
        // delete it.
        QPointer<SignalrHubConnection> guard(connection);
        exchange->acceptWebSocket([guard](QWebSocket *socket) {
            if (!guard || guard->state() != SignalrHubConnection::State::Negotiated || guard->transport()) {
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
                socket->deleteLater();
                return;
            }
            guard->startWebSocket(socket);
        });
        return;
    }
    if (method == "GET" && request.header("accept").contains("text/event-stream")) {
        if (disabled(SignalrTransport::ServerSentEvents) || refuseSwitch(SignalrTransport::ServerSentEvents))
            return;
        if (current)
            return exchange->respond(
                HttpResponse::text("Connection already has an active event stream", 409));
        return connection->startServerSentEvents(exchange);
    }
    // There is no 409 here as for the other transports, since long polling consists of repeated
    // GETs on the same connection.
    if (method == "GET") {
        if (disabled(SignalrTransport::LongPolling) || refuseSwitch(SignalrTransport::LongPolling))
            return;
        return connection->poll(exchange);
    }
    if (method == "POST") {
        // A WebSocket client sends its data through the socket, so a POST is refused.
        if (current == SignalrTransport::WebSockets)
            return exchange->respond(HttpResponse::empty(405).withHeader("Allow", "GET"));
        return connection->receivePost(exchange);
    }
    // An unset transport also differs from LongPolling, so a DELETE before any transport is
    // attached gets this 400 too.
    if (current != SignalrTransport::LongPolling)
        return exchange->respond(
            HttpResponse::text("Cannot terminate this connection using the DELETE endpoint.", 400));
    connection->deleteLongPolling(exchange);
}

SignalrHubConnection *SignalrHub::byToken(const QString &token) const
{
    return m_byToken.value(token);
}

SignalrHubConnection *SignalrHub::byId(const QString &connectionId) const
{
    return m_byId.value(connectionId);
}

// An invocationId that is missing or not a string marks a call without a reply; an unknown method
// is then ignored silently instead of being reported. Arguments that are not an array become an
// empty list.
void SignalrHub::dispatchInvocation(SignalrHubConnection *connection, const QJsonObject &message)
{
    const QString target = message.value(QStringLiteral("target")).toString();
    const QJsonValue idValue = message.value(QStringLiteral("invocationId"));
    const std::optional<QString> invocationId =
        idValue.isString() ? std::optional<QString>(idValue.toString()) : std::nullopt;
    const auto handler = m_methods.constFind(target.toLower());
    if (handler == m_methods.constEnd()) {
        if (invocationId) {
            QJsonObject record = completion(*invocationId);
            record.insert(QStringLiteral("error"),
                          QStringLiteral("Failed to invoke '%1' due to an error on the server. HubException: "
                                         "Method does not exist.")
                              .arg(target));
            connection->sendRecord(record);
        }
        return;
    }
    SignalrHubCall call{connection->id(), connection->user(), target,
                        message.value(QStringLiteral("arguments")).toArray()};
    // The task is not awaited: the call runs until its first suspension and continues on its own,
    // so a slow handler does not hold up the next message, and completions may go out in a
    // different order from the calls.
    runInvocation(QPointer<SignalrHubConnection>(connection), invocationId, *handler, std::move(call));
}

void SignalrHub::onHandshakeDone(SignalrHubConnection *connection)
{
    if (m_connectHandler) {
        // As a hub whose connect step throws: the client hears why and is told not to come back.
        QString refusal;
        try {
            m_connectHandler(SignalrHubCall{connection->id(), connection->user(), QString(), {}},
                             connection->openingQuery());
        } catch (const SignalrHubError &e) {
            refusal = QStringLiteral("Connection closed with an error. HubException: ") + e.reason();
        } catch (...) {
            refusal = QStringLiteral("Connection closed with an error.");
        }
        // A refused connection is closed with reconnecting disallowed and never reaches the
        // connected signal.
        if (!refusal.isEmpty())
            return connection->close(refusal, false);
    }
    emit connected(connection->id(), connection->user());
}

// Ends the connection for senders and groups but leaves its token in place, so that late polls and
// DELETE still find it until onTransportGone.
void SignalrHub::onConnectionGone(SignalrHubConnection *connection, bool wasConnected)
{
    m_byId.remove(connection->id());
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        it->remove(connection->id());
        // Erasing gives the next iterator, so the loop advances in just one of the two cases.
        // Groups left empty are removed, so an entry in m_groups does not outlast its last member.
        it = it->isEmpty() ? m_groups.erase(it) : std::next(it);
    }
    if (wasConnected)
        emit disconnected(connection->id(), connection->user());
}

void SignalrHub::onTransportGone(SignalrHubConnection *connection)
{
    m_byToken.remove(connection->token());
}

// True means the record was handed to the connection, not that the client received it.
bool SignalrHub::sendToConnection(const QString &connectionId, const QString &target,
                                  const QJsonArray &arguments)
{
    SignalrHubConnection *connection = byId(connectionId);
    if (!connection || connection->state() != SignalrHubConnection::State::Connected)
        return false;
    connection->sendRecord(invocation(target, arguments));
    return true;
}

void SignalrHub::sendToGroup(const QString &group, const QString &target, const QJsonArray &arguments)
{
    // The members are a sorted copy, so a group changing during the loop does not disturb it, and
    // sends go out in a repeatable order. Members not yet connected are skipped by
    // sendToConnection.
    for (const QString &id : groupMembers(group))
        sendToConnection(id, target, arguments);
}

void SignalrHub::sendToAll(const QString &target, const QJsonArray &arguments)
{
    for (const QString &id : connectionIds())
        sendToConnection(id, target, arguments);
}

// Asks the client for a result; the returned id is the one its completion will carry. An empty
// string means nothing was sent.
QString SignalrHub::invokeOnConnection(const QString &connectionId, const QString &target,
                                       const QJsonArray &arguments)
{
    SignalrHubConnection *connection = byId(connectionId);
    if (!connection || connection->state() != SignalrHubConnection::State::Connected)
        return {};
    const QString invocationId = connection->nextInvocationId();
    QJsonObject record = invocation(target, arguments);
    record.insert(QStringLiteral("invocationId"), invocationId);
    connection->sendRecord(record);
    return invocationId;
}

void SignalrHub::addToGroup(const QString &connectionId, const QString &group)
{
    // An unknown id is ignored, because onConnectionGone would never come to remove it again. A
    // connection that has only negotiated may already join.
    if (byId(connectionId))
        m_groups[group].insert(connectionId);
}

void SignalrHub::removeFromGroup(const QString &connectionId, const QString &group)
{
    // Looked up with find, since operator[] would create an empty group for an unknown name.
    auto it = m_groups.find(group);
    if (it == m_groups.end())
        return;
    it->remove(connectionId);
    if (it->isEmpty())
        m_groups.erase(it);
}

QStringList SignalrHub::groupMembers(const QString &group) const
{
    QStringList members = m_groups.value(group).values();
    members.sort();
    return members;
}

// Lists only connections in the Connected state; those that have merely negotiated are left out,
// although byId finds them.
QStringList SignalrHub::connectionIds() const
{
    QStringList ids;
    for (SignalrHubConnection *connection : m_byId) {
        if (connection->state() == SignalrHubConnection::State::Connected)
            ids.append(connection->id());
    }
    ids.sort();
    return ids;
}

QString SignalrHub::userOf(const QString &connectionId) const
{
    SignalrHubConnection *connection = byId(connectionId);
    // Empty both for an unknown id and for a connection made without a validator.
    return connection ? connection->user() : QString();
}

std::optional<SignalrTransport> SignalrHub::transportOf(const QString &connectionId) const
{
    SignalrHubConnection *connection = byId(connectionId);
    return connection ? connection->transport() : std::nullopt;
}

void SignalrHub::closeConnection(const QString &connectionId, const QString &error, bool allowReconnect)
{
    if (SignalrHubConnection *connection = byId(connectionId))
        connection->close(error, allowReconnect);
}

void SignalrHub::dropConnection(const QString &connectionId)
{
    if (SignalrHubConnection *connection = byId(connectionId))
        connection->drop();
}

void SignalrHub::dropAll()
{
    // Iterates over a copy, because a connection ending inside drop() would be removed from m_byId
    // during the loop.
    for (SignalrHubConnection *connection : m_byId.values())
        connection->drop();
}

void SignalrHub::setStalled(const QString &connectionId, bool stalled)
{
    if (SignalrHubConnection *connection = byId(connectionId))
        connection->setStalled(stalled);
}

// Unlike sendToConnection, this neither builds a record nor requires the Connected state; the
// caller supplies any record separator.
void SignalrHub::sendRaw(const QString &connectionId, const QByteArray &bytes)
{
    if (SignalrHubConnection *connection = byId(connectionId))
        connection->sendBytes(bytes);
}

void SignalrHub::sendGarbage(const QString &connectionId)
{
    // The byte 0x1e ends a SignalR record, so the client sees two broken ones: JSON cut off after
    // "target": and then a control character followed by stray text.
    sendRaw(connectionId, QByteArray("{\"type\":1,\"target\":") + '\x1e' + "\x01garbage}}" + '\x1e');
}

} // namespace qv
