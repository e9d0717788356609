#pragma once

#include "httpexchange.h"
#include "httprequest.h"
#include "httpresponse.h"
#include "httpserver.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWebSocket;

namespace qv {

// A raw SignalR peer for client tests: it answers negotiation, accepts one transport connection at a time
// (WebSocket, event stream or long polling) and does only what the test scripts. It splits what the
// client sends into records; the handshake is answered automatically unless told otherwise.
class SignalrScriptedServer : public QObject {
    Q_OBJECT
public:
    enum class Transport { None, WebSockets, ServerSentEvents, LongPolling };

    explicit SignalrScriptedServer(QObject *parent = nullptr);
    ~SignalrScriptedServer() override;

    HttpServer &http() { return m_http; }
    QUrl baseUrl() const { return m_http.baseUrl(); }
    QUrl hubUrl() const; // <base>/hub

    // Negotiation answers; the default gives a version 1 answer with a fresh id and token each time,
    // offering `offered` in that order.
    std::function<HttpResponse(const HttpRequest &)> negotiate;
    QStringList offered{QStringLiteral("WebSockets"), QStringLiteral("ServerSentEvents"),
                        QStringLiteral("LongPolling")};
    int negotiateVersion = 1;
    // Transports to refuse with this status (WebSocket upgrade, event stream GET or first poll).
    QHash<Transport, int> refuse;
    // Transports whose opening request is never answered.
    QSet<Transport> silent;
    // Sent in answer to the handshake; unset: no answer.
    std::optional<QString> handshakeAnswer = QStringLiteral("{}\x1e");
    // Answer to the client's POSTs (sends of the HTTP transports).
    int postStatus = 200;
    // Answers lost on the way back: the next sends carrying an invocation are taken (their records received)
    // and the next poll answers with messages are written (their messages gone), then each connection
    // closes unanswered.
    int losePostAnswers = 0;
    int losePollAnswers = 0;

    // Every request in order (negotiations, upgrades, polls, POSTs, DELETEs).
    QList<HttpRequest> requests;
    QList<HttpRequest> requestsTo(const QByteArray &method, const QString &pathSuffix = {}) const;
    int negotiations() const { return int(requestsTo("POST", QStringLiteral("/negotiate")).size()); }
    QString lastConnectionId() const { return m_lastId; }
    QString lastConnectionToken() const { return m_lastToken; }

    Transport transport() const { return m_transport; }
    bool isClientConnected() const { return m_transport != Transport::None; }
    // Records received since the handshake (parsed), and the handshake request itself.
    QList<QJsonObject> received;
    QString handshakeRequest;
    QList<QJsonObject> receivedOfType(int type) const;

    // Writes text to the client on the current transport as one frame / event / poll answer.
    void sendText(const QString &text);
    void sendRecord(const QJsonObject &record);
    // Bytes as they are: a WebSocket text frame, raw event-stream text, or one poll answer (empty: 200 with
    // no body).
    void sendRaw(const QByteArray &bytes);
    // Ends the transport: WebSocket close with the code, stream end, or 204 to the poll.
    void closeTransport(int webSocketCode = 1000);
    // Drops the TCP connection without a goodbye.
    void drop();

signals:
    void recordReceived(const QJsonObject &record);
    void handshakeReceived();
    void clientGone();

private:
    HttpResponse defaultNegotiate(const HttpRequest &request);
    void onHub(HttpExchange *exchange);
    void onClientText(const QString &text);
    void acceptWebSocket(HttpExchange *exchange);
    void setGone();
    void answerPoll();

    HttpServer m_http;
    int m_nextId = 0;
    QString m_lastId;
    QString m_lastToken;
    Transport m_transport = Transport::None;
    QString m_clientBuffer;
    bool m_handshakeSeen = false;
    QPointer<QWebSocket> m_socket;
    QPointer<HttpExchange> m_stream;
    QPointer<HttpExchange> m_poll;
    QByteArray m_pollQueue;
    bool m_pollEnd = false;
    QString m_pollId;
    QStringList m_deadIds; // dropped long polling connections: their polls get 404
};

} // namespace qv
