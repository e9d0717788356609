/*
 * Plays back scripted HTTP replies and keeps the requests for later checks. Bytes read from a
 * socket gather in its connection's buffer; process() cuts one complete request off the front,
 * records it, picks a reply, and answers now, later or not at all. A busy flag admits one request
 * at a time per connection, and answer() clears it and calls process() again for bytes that came
 * in meanwhile. All of this is driven by the event loop, so a test has to keep that running while
 * it waits.
 */
#include "scriptedhttpserver.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace qv::test {

QString RecordedRequest::path() const
{
    const qsizetype q = target.indexOf('?');
    // For the target "/a?b=1" the "?" is at 2, so the path is "/a" and query() gives "b=1".
    return QString::fromUtf8(q < 0 ? target : target.left(q));
}

QString RecordedRequest::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    const QByteArray lower = name.toLower();
    for (const auto &h : headers) {
        if (h.first == lower)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // process() stores names in lower case, so only the argument needs converting. With a repeated
    // header the first one sent wins.
    const QByteArray lower = name.toLower();
    for (const auto &h : headers) {
        if (h.first == lower)
            return h.second;
    }
    return {};
}

QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

ScriptedReply ScriptedReply::json(int status, const QJsonObject &body)
{
    return raw(status, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
}

ScriptedReply ScriptedReply::raw(int status, QByteArray body, QByteArray contentType)
{
    ScriptedReply r;
    r.status = status;
    r.body = std::move(body);
    if (!contentType.isEmpty())
        r.headers.append({"content-type", contentType});
    return r;
}

ScriptedReply ScriptedReply::silent()
{
    ScriptedReply r;
    r.mode = Mode::Silent;
    return r;
}

ScriptedReply ScriptedReply::closing()
{
    ScriptedReply r;
    r.mode = Mode::Close;
    return r;
}

ScriptedReply &ScriptedReply::header(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

ScriptedReply &ScriptedReply::date(const QDateTime &at)
{
    return header("date", httpDate(at));
}

ScriptedReply &ScriptedReply::held()
{
    mode = Mode::Hold;
    return *this;
}

ScriptedReply &ScriptedReply::delayed(int ms)
{
    delayMs = ms;
    return *this;
}

QByteArray httpDate(const QDateTime &at)
{
    // The C locale keeps day and month names English on any system, and the conversion to UTC is
    // what makes the literal GMT true.
    return QLocale::c().toString(at.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::onNewConnection);
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // The sockets are the listening server's children and die after our members: cut them loose first.
    const QList<QTcpSocket *> sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        // Without this, abort() would run the disconnected handler, which changes m_connections
        // and schedules a deletion of its own.
        socket->disconnect(this);
        socket->abort();
    }
    qDeleteAll(sockets);
}

bool ScriptedHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 ScriptedHttpServer::port() const
{
    return m_server.serverPort();
}

QUrl ScriptedHttpServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl ScriptedHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(url().toString() + pathAndQuery);
}

void ScriptedHttpServer::setReply(const QString &path, ScriptedReply reply)
{
    m_replies.insert(path, std::move(reply));
}

void ScriptedHttpServer::enqueue(const QString &path, ScriptedReply reply)
{
    m_queued[path].append(std::move(reply));
}

QList<RecordedRequest> ScriptedHttpServer::requests(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests) {
        if (r.path() == path)
            out.append(r);
    }
    return out;
}

bool ScriptedHttpServer::waitForRequests(int total, const QString &path, int timeoutMs)
{
    // Earlier requests count as well, since m_requests is never cleared: after two requests,
    // waiting for one more takes a total of 3.
    return QTest::qWaitFor([&] { return (path.isEmpty() ? int(m_requests.size()) : count(path)) >= total; },
                           timeoutMs);
}

void ScriptedHttpServer::releaseHeld()
{
    // The list is emptied first because answer() may go on to a buffered request that is held in
    // turn; that one lands in m_held and waits for the next release.
    const QList<Held> held = std::exchange(m_held, {});
    for (const auto &h : held) {
        if (h.socket)
            answer(h.socket, h.reply);
    }
}

void ScriptedHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, Connection{socket, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_connections[socket].buffer += socket->readAll();
            process(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            // The socket is still emitting its signal at this point, so its deletion is left to
            // the event loop.
            socket->deleteLater();
        });
    }
}

void ScriptedHttpServer::process(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    // While a request is in progress, further bytes just stay in the buffer until answer() calls
    // back here.
    if (it == m_connections.end() || it->busy)
        return;
    QByteArray &buffer = it->buffer;
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() takes off.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    RecordedRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            length = value.toLongLong();
    }
    // With the blank line at 80 and a content-length of 10, 94 bytes are needed (4 for the
    // separator). Until then nothing is consumed, and the head is parsed afresh on the next read.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    // Set before the signal goes out, so a slot that spins the event loop cannot start a second
    // request on this connection.
    it->busy = true;

    m_requests.append(request);
    // Chosen before the signal, so a reply that a slot scripts for this path applies to the next
    // request, not to this one.
    const ScriptedReply reply = replyFor(request.path());
    emit requestReceived(request);

    switch (reply.mode) {
    // The connection stays busy, so later requests on it are buffered but neither recorded nor
    // answered.
    case ScriptedReply::Mode::Silent:
        return;
    case ScriptedReply::Mode::Hold:
        m_held.append({socket, reply});
        return;
    case ScriptedReply::Mode::Close:
        socket->disconnectFromHost();
        return;
    case ScriptedReply::Mode::Answer:
        break;
    }
    if (reply.delayMs > 0) {
        // The client may disconnect during the delay, and the socket is then deleted before the
        // timer fires.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard)
                answer(guard, reply);
        });
    } else {
        answer(socket, reply);
    }
}

ScriptedReply ScriptedHttpServer::replyFor(const QString &path)
{
    auto queued = m_queued.find(path);
    // With A queued and B set by setReply(), three requests get A, B and B.
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    auto it = m_replies.find(path);
    if (it != m_replies.end())
        return *it;
    ScriptedReply notFound;
    notFound.status = 404;
    return notFound;
}

void ScriptedHttpServer::answer(QTcpSocket *socket, const ScriptedReply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto &h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "content-length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "connection: keep-alive\r\n\r\n";
    out += reply.body;
    socket->write(out);
    // The disconnected handler removes the entry before the socket is really deleted, so a late
    // answer can still find a socket that has no entry.
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->busy = false;
    process(socket);
}

} // namespace qv::test
