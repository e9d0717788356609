/*
 * Runs the server end of a SignalR hub for tests. A negotiate POST hands out an id and token, then
 * onHub() picks the transport from the method and headers of each /hub request. WebSocket frames
 * and POST bodies both end in onClientText(), which cuts them into records; m_transport decides
 * how sendText(), closeTransport() and drop() reach the client. Opening a transport resets the
 * handshake flag and the buffer, and setGone() returns the state to None.
 */
#include "signalrscriptedserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebSocket>

namespace qv {

SignalrScriptedServer::SignalrScriptedServer(QObject *parent) : QObject(parent)
{
    m_http.listen();
    connect(&m_http, &HttpServer::requestReceived, this, [this](const HttpRequest &r) { requests << r; });
    // The hook is looked up on each request, so a test can set or clear negotiate after
    // construction.
    m_http.route("POST", QStringLiteral("/hub/negotiate"),
                 [this](const HttpRequest &r) { return negotiate ? negotiate(r) : defaultNegotiate(r); });
    m_http.routeAsync("", QStringLiteral("/hub"), [this](HttpExchange *e) { onHub(e); });
}

SignalrScriptedServer::~SignalrScriptedServer()
{
    // abort() can emit disconnected at once, and that handler clears m_socket; the delete below
    // then acts on null and does nothing.
    if (m_socket)
        m_socket->abort();
    delete m_socket;
}

QUrl SignalrScriptedServer::hubUrl() const
{
    QUrl url = baseUrl();
    url.setPath(QStringLiteral("/hub"));
    return url;
}

QList<HttpRequest> SignalrScriptedServer::requestsTo(const QByteArray &method,
                                                     const QString &pathSuffix) const
{
    QList<HttpRequest> out;
    for (const HttpRequest &r : requests) {
        // An empty suffix, the default, matches every path.
        if (r.method == method && r.path().endsWith(pathSuffix))
            out << r;
    }
    return out;
}

QList<QJsonObject> SignalrScriptedServer::receivedOfType(int type) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &o : received) {
        // A record without a numeric type reads as 0, so asking for type 0 also returns those.
        if (o.value(QLatin1String("type")).toInt() == type)
            out << o;
    }
    return out;
}

HttpResponse SignalrScriptedServer::defaultNegotiate(const HttpRequest &)
{
    // Ids count from 0: the first default answer carries conn-0 and token+0/=.
    const int n = m_nextId++;
    m_lastId = QStringLiteral("conn-%1").arg(n);
    m_lastToken = QStringLiteral("token+%1/=").arg(n); // characters that need encoding in a query
    QJsonArray transports;
    for (const QString &name : offered) {
        QJsonArray formats{QStringLiteral("Text")};
        // An event stream carries text only, so this transport does not offer Binary.
        if (name != QLatin1String("ServerSentEvents"))
            formats << QStringLiteral("Binary");
        transports << QJsonObject{{QStringLiteral("transport"), name},
                                  {QStringLiteral("transferFormats"), formats}};
    }
    QJsonObject body{{QStringLiteral("connectionId"), m_lastId},
                     {QStringLiteral("availableTransports"), transports}};
    if (negotiateVersion >= 1) {
        body.insert(QStringLiteral("negotiateVersion"), negotiateVersion);
        body.insert(QStringLiteral("connectionToken"), m_lastToken);
    } else {
        // Version 0 has no separate token and the client identifies itself by the connection id,
        // so lastConnectionToken() returns that id.
        m_lastToken = m_lastId;
    }
    return HttpResponse::json(body);
}

void SignalrScriptedServer::onHub(HttpExchange *e)
{
    const HttpRequest &r = e->request();
    // Upgrades and event streams are GETs too, so they are sorted out first; a GET that reaches
    // the third branch counts as a long poll.
    if (r.method == "GET" && r.isWebSocketUpgrade()) {
        if (refuse.contains(Transport::WebSockets)) {
            e->respond(HttpResponse::empty(refuse.value(Transport::WebSockets)));
            return;
        }
        // Returning without a response leaves the client waiting.
        if (silent.contains(Transport::WebSockets))
            return;
        acceptWebSocket(e);
        return;
    }
    if (r.method == "GET" && r.header("accept").contains("text/event-stream")) {
        if (refuse.contains(Transport::ServerSentEvents)) {
            e->respond(HttpResponse::empty(refuse.value(Transport::ServerSentEvents)));
            return;
        }
        if (silent.contains(Transport::ServerSentEvents))
            return;
        m_transport = Transport::ServerSentEvents;
        m_handshakeSeen = false;
        m_clientBuffer.clear();
        m_stream = e;
        connect(e, &HttpExchange::clientGone, this, [this, e] {
            // A later stream may have replaced this one, and the end of the old one must not end
            // the new connection.
            if (m_stream == e)
                setGone();
        });
        e->beginStream(200, {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}});
        // A line starting with a colon is an event-stream comment: it puts body bytes on the wire
        // without producing an event.
        e->write(":\r\n");
        return;
    }
    if (r.method == "GET") {
        // This comes before the opening check; otherwise the next poll of a dropped connection
        // would count as a first poll and open a new one.
        if (m_deadIds.contains(r.queryValue(QStringLiteral("id")))) {
            e->respond(HttpResponse::empty(404));
            return;
        }
        if (m_transport != Transport::LongPolling || r.queryValue(QStringLiteral("id")) != m_pollId) {
            if (refuse.contains(Transport::LongPolling)) {
                e->respond(HttpResponse::empty(refuse.value(Transport::LongPolling)));
                return;
            }
            if (silent.contains(Transport::LongPolling))
                return;
            m_transport = Transport::LongPolling;
            m_handshakeSeen = false;
            m_clientBuffer.clear();
            // Text or a pending end left from an earlier connection must not reach the new one.
            m_pollQueue.clear();
            m_pollEnd = false;
            m_pollId = r.queryValue(QStringLiteral("id"));
            e->respond(HttpResponse::empty(200)); // the first poll starts the connection
            return;
        }
        m_poll = e;
        connect(e, &HttpExchange::clientGone, this, [this, e] {
            if (m_poll == e)
                m_poll = nullptr;
        });
        // Text queued between polls goes out at once; with nothing queued the poll stays open
        // until sendText() or closeTransport() answers it.
        answerPoll();
        return;
    }
    if (r.method == "POST") {
        // Only bodies with an invocation use up the count, so a handshake or ping POST passes
        // normally.
        if (losePostAnswers > 0 && r.body.contains(R"("type":1)")) {
            --losePostAnswers;
            // The record is taken before the abort, so the server has it although the client sees
            // its send fail.
            onClientText(QString::fromUtf8(r.body));
            e->abort();
            return;
        }
        // The answer goes out before the records are handled, so anything a slot sends in reaction
        // follows it. With a status other than 200 the body is discarded.
        e->respond(HttpResponse::empty(postStatus));
        if (postStatus == 200)
            onClientText(QString::fromUtf8(r.body));
        return;
    }
    if (r.method == "DELETE") {
        e->respond(HttpResponse::empty(202));
        if (m_transport == Transport::LongPolling) {
            m_pollEnd = true;
            // A waiting poll gets its 204 here, which already calls setGone(); the call below
            // covers the case of no waiting poll and otherwise does nothing.
            answerPoll();
            setGone();
        }
        return;
    }
    e->respond(HttpResponse::empty(405));
}

void SignalrScriptedServer::acceptWebSocket(HttpExchange *e)
{
    e->acceptWebSocket([this](QWebSocket *socket) {
        if (m_socket) {
            m_socket->abort();
            m_socket->deleteLater();
        }
        m_socket = socket;
        // The parent owns the socket from here on.
        socket->setParent(this);
        m_transport = Transport::WebSockets;
        m_handshakeSeen = false;
        m_clientBuffer.clear();
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
            // Frames from a socket that is no longer the current one are ignored.
            if (socket == m_socket)
                onClientText(text);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (socket == m_socket) {
                m_socket = nullptr;
                socket->deleteLater();
                setGone();
            }
        });
    });
}

void SignalrScriptedServer::onClientText(const QString &text)
{
    // Frames need not match records: after {"a":1}, 0x1e and {"b" arrive together, the first
    // record is handled and {"b" waits for the next call.
    m_clientBuffer += text;
    for (;;) {
        const qsizetype end = m_clientBuffer.indexOf(QChar(0x1e));
        if (end < 0)
            return;
        const QString record = m_clientBuffer.left(end);
        // The record leaves the buffer before any signal is emitted, so a slot that causes more
        // input does not see it twice.
        m_clientBuffer.remove(0, end + 1);
        if (!m_handshakeSeen) {
            m_handshakeSeen = true;
            handshakeRequest = record;
            // The answer precedes the signal, so records sent from a slot follow the handshake
            // answer. The handshake itself is not added to received.
            if (handshakeAnswer)
                sendText(*handshakeAnswer);
            emit handshakeReceived();
            continue;
        }
        // A record that is not a JSON object is still counted, as an empty object.
        const QJsonObject o = QJsonDocument::fromJson(record.toUtf8()).object();
        received << o;
        emit recordReceived(o);
    }
}

void SignalrScriptedServer::sendText(const QString &text)
{
    switch (m_transport) {
    case Transport::WebSockets:
        if (m_socket)
            m_socket->sendTextMessage(text);
        return;
    case Transport::ServerSentEvents:
        // The blank line ends the event; without it the client would keep waiting for more data
        // lines.
        if (m_stream)
            m_stream->write("data: " + text.toUtf8() + "\r\n\r\n");
        return;
    case Transport::LongPolling:
        // Sends made between two polls are joined and leave in one answer.
        m_pollQueue += text.toUtf8();
        answerPoll();
        return;
    case Transport::None:
        return;
    }
}

void SignalrScriptedServer::sendRecord(const QJsonObject &record)
{
    // Compact output has no line breaks, which would cut the data line of an event. The 0x1e ends
    // the record.
    sendText(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) + QChar(0x1e));
}

void SignalrScriptedServer::sendRaw(const QByteArray &bytes)
{
    if (m_transport == Transport::ServerSentEvents) {
        if (m_stream)
            m_stream->write(bytes);
        return;
    }
    // Answers the waiting poll without touching the queue; with no poll waiting, nothing happens.
    if (m_transport == Transport::LongPolling && bytes.isEmpty()) {
        if (m_poll)
            m_poll->respond(HttpResponse::empty(200));
        m_poll = nullptr;
        return;
    }
    sendText(QString::fromUtf8(bytes));
}

void SignalrScriptedServer::answerPoll()
{
    if (!m_poll)
        return;
    // The end is checked before the queue, so a pending end gives 204 even when text is queued.
    if (m_pollEnd) {
        m_poll->respond(HttpResponse::empty(204));
        m_poll = nullptr;
        setGone();
        return;
    }
    if (m_pollQueue.isEmpty())
        return;
    // The empty queue has returned above, so only polls that would have carried messages use up
    // the count.
    if (losePollAnswers > 0) {
        --losePollAnswers;
        m_pollQueue.clear();
        // m_poll is cleared before the abort, so a clientGone raised by it finds no current poll.
        std::exchange(m_poll, nullptr)->abort();
        return;
    }
    m_poll->respond(HttpResponse::text(std::exchange(m_pollQueue, {}), 200, "application/octet-stream"));
    m_poll = nullptr;
}

void SignalrScriptedServer::closeTransport(int webSocketCode)
{
    switch (m_transport) {
    case Transport::WebSockets:
        // The state stays WebSockets until the disconnected signal arrives.
        if (m_socket)
            m_socket->close(QWebSocketProtocol::CloseCode(webSocketCode));
        return;
    case Transport::ServerSentEvents:
        if (m_stream)
            m_stream->end();
        setGone();
        return;
    case Transport::LongPolling:
        // With no poll waiting, the flag stays set and the next poll gets the 204; until then the
        // client still counts as connected.
        m_pollEnd = true;
        answerPoll();
        return;
    case Transport::None:
        return;
    }
}

void SignalrScriptedServer::drop()
{
    switch (m_transport) {
    case Transport::WebSockets:
        if (m_socket)
            m_socket->abort();
        return;
    case Transport::ServerSentEvents:
        if (m_stream)
            m_stream->abort();
        setGone();
        return;
    case Transport::LongPolling:
        // The id must be stored before setGone() clears it.
        m_deadIds << m_pollId;
        if (m_poll)
            m_poll->abort();
        setGone();
        return;
    case Transport::None:
        return;
    }
}

void SignalrScriptedServer::setGone()
{
    // Several paths can report the same end; this check makes clientGone() fire once per
    // connection.
    if (m_transport == Transport::None)
        return;
    // The state changes before the signal, so a slot already sees the client as disconnected.
    m_transport = Transport::None;
    m_pollId.clear();
    m_stream = nullptr;
    emit clientGone();
}

} // namespace qv
