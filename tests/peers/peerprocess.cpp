/*
 * Runs a test server as a child process and talks to it over HTTP. Starting it launches the
 * program and reads its standard output until the "PEER" line gives the base URL, which the hub
 * addresses and requests are then built on, so a successful start has to come first. The request
 * helpers share one blocking send that waits in a nested event loop. Standard error is gathered on
 * the side for failure messages. Destruction closes the child's input and kills it only if it does
 * not end in time.
 */
#include "peerprocess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace qv::test {

namespace {

constexpr int StartTimeoutMs = 60000;
constexpr int RequestTimeoutMs = 15000;

// Only positive values are passed on: a keepAliveMs of 500 with the rest at 0 gives just
// "--keep-alive-ms 500", and the server keeps its defaults for the others. The names must match
// the options the servers parse.
QStringList timingArguments(const PeerProcess::Timings &t)
{
    QStringList args;
    const auto add = [&args](const char *name, int ms) {
        if (ms > 0)
            args << QString::fromLatin1(name) << QString::number(ms);
    };
    add("--keep-alive-ms", t.keepAliveMs);
    add("--client-timeout-ms", t.clientTimeoutMs);
    add("--handshake-timeout-ms", t.handshakeTimeoutMs);
    add("--poll-timeout-ms", t.pollTimeoutMs);
    return args;
}

} // namespace

QString peersDir()
{
    return QStringLiteral(QV_PEERS_DIR);
}

PeerProcess::PeerProcess(Kind kind, Timings timings, QStringList moreArguments)
    : m_kind(kind), m_timings(timings), m_moreArguments(std::move(moreArguments))
{
}

PeerProcess::~PeerProcess()
{
    if (!m_process)
        return;
    // Closing its input ends either server cleanly; a stuck one is killed.
    m_process->closeWriteChannel();
    // Up to 5 s for an orderly end, then kill() waits up to another 10 s, so destroying a stuck
    // server can block for about 15 s.
    if (!m_process->waitForFinished(5000))
        kill();
}

QString PeerProcess::kindName(Kind kind)
{
    return kind == Kind::AspNetCore ? QStringLiteral("aspnetcore") : QStringLiteral("ours");
}

bool PeerProcess::start(quint16 port)
{
    // Results of an earlier run are cleared so that the object can be started again, for example
    // on the same port after kill(). Replacing the QProcess below also destroys the previous one.
    m_error.clear();
    m_stderr.clear();
    m_baseUrl = QUrl();
    m_process = std::make_unique<QProcess>();
    QStringList args;
    QString program;
    if (m_kind == Kind::AspNetCore) {
        program = QStringLiteral("dotnet");
        args << peersDir() + QStringLiteral("/signalr-server/QvSignalrPeer.dll");
    } else {
        program = QStringLiteral(QV_OUR_PEER);
    }
    // The extra arguments come last, so for our own server end they override the port and timings
    // before them: QCommandLineParser takes the last value given for an option.
    args << QStringLiteral("--port") << QString::number(port) << timingArguments(m_timings) << m_moreArguments;
    QProcess *process = m_process.get();
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [this, process] { m_stderr += process->readAllStandardError(); });
    process->start(program, args);
    // This covers launching the program only, such as a missing executable; the wait for it to
    // listen has its own deadline below.
    if (!process->waitForStarted(10000)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(program, process->errorString());
        return false;
    }
    QByteArray out;
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("%1 exited before it listened: %2").arg(program, log());
            return false;
        }
        // The short wait lets the loop notice within about 100 ms that the process has exited or
        // the deadline has passed.
        process->waitForReadyRead(100);
        // Output can arrive in pieces, so it is collected and searched anew each time. Requiring
        // the line end as well keeps a half-received URL from being parsed.
        out += process->readAllStandardOutput();
        const int line = out.indexOf("PEER ");
        const int end = line < 0 ? -1 : out.indexOf('\n', line);
        if (end >= 0) {
            m_baseUrl = QUrl(QString::fromUtf8(out.mid(line + 5, end - line - 5).trimmed()));
            return m_baseUrl.isValid() && m_baseUrl.port() > 0;
        }
    }
    m_error = QStringLiteral("%1 did not say where it listens within %2 s: %3")
                  .arg(program)
                  .arg(StartTimeoutMs / 1000)
                  .arg(log());
    return false;
}

void PeerProcess::kill()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    // Waits until the process is really gone, so a caller can start a new server on the same port
    // right afterwards.
    m_process->waitForFinished(10000);
}

bool PeerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QUrl PeerProcess::hubUrl(const QString &path) const
{
    QUrl url = m_baseUrl;
    // Takes a path only: setPath() would encode a "?" as part of the path, so a query has to be
    // set on the returned URL.
    url.setPath(path);
    return url;
}

QString PeerProcess::log() const
{
    QByteArray all = m_stderr;
    if (m_process)
        all += m_process->readAllStandardError();
    return QString::fromUtf8(all.right(4000));
}

QString PeerProcess::token(const TokenRequest &request)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("user"), request.user);
    query.addQueryItem(QStringLiteral("lifetime"), QString::number(request.lifetimeSeconds));
    if (!request.role.isEmpty())
        query.addQueryItem(QStringLiteral("role"), request.role);
    if (request.wrongKey)
        query.addQueryItem(QStringLiteral("wrongKey"), QStringLiteral("1"));
    const Answer answer = get(QStringLiteral("/test/token?") + query.toString(QUrl::FullyEncoded));
    // Any status but 200 gives an empty token, including the 0 that send() reports when no HTTP
    // answer came.
    return answer.status == 200 ? QString::fromUtf8(answer.body.trimmed()) : QString();
}

QJsonArray PeerProcess::negotiations()
{
    // A failed request or a body that is not JSON also ends up as an empty array, so it looks the
    // same as no negotiations.
    return get(QStringLiteral("/test/negotiations")).json().toArray();
}

void PeerProcess::clearNegotiations()
{
    send("DELETE", QStringLiteral("/test/negotiations"), {});
}

QJsonValue PeerProcess::Answer::json() const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

PeerProcess::Answer PeerProcess::get(const QString &pathAndQuery)
{
    return send("GET", pathAndQuery, {});
}

PeerProcess::Answer PeerProcess::post(const QString &pathAndQuery, const QByteArray &body)
{
    return send("POST", pathAndQuery, body);
}

PeerProcess::Answer PeerProcess::send(const QByteArray &verb, const QString &pathAndQuery,
                                      const QByteArray &body)
{
    QNetworkAccessManager network;
    // The path is appended as plain text, so it must begin with a slash and already be encoded.
    QNetworkRequest request(QUrl(m_baseUrl.toString() + pathAndQuery));
    // Bounds the wait below: a stalled transfer is aborted, which still emits finished() and ends
    // the loop.
    request.setTransferTimeout(RequestTimeoutMs);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Other events of this thread are handled during the wait, so a caller's timers and slots can
    // run before send() returns.
    loop.exec();
    Answer answer;
    // Without an HTTP response the attribute is invalid and toInt() gives 0, which marks a network
    // failure or time-out.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

} // namespace qv::test
