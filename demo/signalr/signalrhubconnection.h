#pragma once

#include "signalrhuboptions.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <optional>

class QWebSocket;

namespace qv {

class HttpExchange;
class SignalrHub;

// One negotiated connection of a SignalrHub: its transport, the handshake, record framing, keep-alive
// and client time-out. The hub owns it; it tells the hub when it is gone.
class SignalrHubConnection : public QObject {
    Q_OBJECT
public:
    enum class State { Negotiated, Handshaking, Connected, Gone };

    SignalrHubConnection(SignalrHub *hub, QString id, QString token, QString user);

    QString id() const { return m_id; }
    QString token() const { return m_token; }
    QString user() const { return m_user; }
    State state() const { return m_state; }
    std::optional<SignalrTransport> transport() const { return m_transport; }
    QString nextInvocationId() { return QString::number(m_nextInvocationId++); }
    // The query of the request that opened the transport (what a hub's connect step may read).
    QUrlQuery openingQuery() const { return m_openingQuery; }
    void setOpeningQuery(const QUrlQuery &query) { m_openingQuery = query; }

    void startWebSocket(QWebSocket *socket);
    void startServerSentEvents(HttpExchange *exchange);
    void poll(HttpExchange *exchange);
    void receivePost(HttpExchange *exchange);
    void deleteLongPolling(HttpExchange *exchange);

    void sendRecord(const QJsonObject &record);
    void sendBytes(const QByteArray &bytes);
    void close(const QString &error, bool allowReconnect);
    void drop();
    void setStalled(bool stalled);

private:
    void receive(const QByteArray &bytes);
    void processRecords();
    bool handleHandshake(const QByteArray &record);
    void handleRecord(const QByteArray &record);
    void failWithError();
    void writeToTransport(const QByteArray &bytes);
    void flushPoll();
    void endTransport();
    // The connection's end for the hub (the hub's part is gone at once) and for its transport.
    void finish();
    // The end of its transport requests: the id is unknown from here on.
    void release();
    void startKeepAlive();

    SignalrHub *m_hub;
    QString m_id;
    QString m_token;
    QString m_user;
    State m_state = State::Negotiated;
    std::optional<SignalrTransport> m_transport;
    QUrlQuery m_openingQuery;
    int m_nextInvocationId = 0;

    QPointer<QWebSocket> m_socket;
    QPointer<HttpExchange> m_stream; // SSE
    QPointer<HttpExchange> m_poll;   // held long poll
    QByteArray m_outbox;             // long polling: records waiting for the next poll
    bool m_firstPollDone = false;
    bool m_ending = false;    // a Close is on its way; the next poll after it ends the connection
    bool m_pollsDone = false; // long polling: a poll had the 204 that ends it, or no poll will come again

    QByteArray m_inbound;
    bool m_stalled = false;
    QByteArray m_heldIn;
    QByteArray m_heldOut;

    QTimer m_keepAlive;
    QTimer m_clientTimeout;
    QTimer m_handshakeTimeout;
    QTimer m_pollTimeout;
    QTimer m_disconnectTimeout;
};

} // namespace qv
