#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace qv::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the server received it. Header names are lower-cased, in the order sent.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent
    HeaderList headers;
    QByteArray body;

    QString path() const;
    QString query() const;
    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const;
    QJsonObject json() const;
};

// What the server does with one request.
struct ScriptedReply {
    enum class Mode {
        Answer, // answer after delayMs
        Silent, // never answer; keep the connection open
        Close,  // close the connection without answering
        Hold,   // answer only when the test calls releaseHeld()
    };

    int status = 200;
    HeaderList headers;
    QByteArray body;
    int delayMs = 0;
    Mode mode = Mode::Answer;

    static ScriptedReply json(int status, const QJsonObject &body);
    static ScriptedReply raw(int status, QByteArray body, QByteArray contentType = "text/plain");
    static ScriptedReply silent();
    static ScriptedReply closing();

    ScriptedReply &header(QByteArray name, QByteArray value);
    ScriptedReply &date(const QDateTime &at); // an HTTP "date" header
    ScriptedReply &held();
    ScriptedReply &delayed(int ms);
};

// The HTTP date form of a moment ("Sun, 06 Nov 1994 08:49:37 GMT").
QByteArray httpDate(const QDateTime &at);

// An HTTP/1.1 server on 127.0.0.1 (free port) that records every request and answers from a script per
// path. A path without a script is answered 404 with an empty body.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedHttpServer(QObject *parent = nullptr);
    ~ScriptedHttpServer() override;

    bool listen();
    quint16 port() const;
    QUrl url() const; // http://127.0.0.1:<port>
    QUrl url(const QString &pathAndQuery) const;

    // Answers every request to the path (query ignored) with the reply.
    void setReply(const QString &path, ScriptedReply reply);
    // Answers the next request to the path with the reply; queued replies come before setReply's.
    void enqueue(const QString &path, ScriptedReply reply);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &path) const;
    int count(const QString &path) const { return int(requests(path).size()); }
    // Waits until at least this many requests (to the path, or in all) have arrived.
    bool waitForRequests(int total, const QString &path = {}, int timeoutMs = 5000);
    int heldCount() const { return int(m_held.size()); }
    void releaseHeld();

signals:
    void requestReceived(const qv::test::RecordedRequest &request);

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool busy = false;
    };
    struct Held {
        QPointer<QTcpSocket> socket;
        ScriptedReply reply;
    };

    void onNewConnection();
    void process(QTcpSocket *socket);
    ScriptedReply replyFor(const QString &path);
    void answer(QTcpSocket *socket, const ScriptedReply &reply);

    QTcpServer m_server;
    QHash<QTcpSocket *, Connection> m_connections;
    QHash<QString, ScriptedReply> m_replies;
    QHash<QString, QList<ScriptedReply>> m_queued;
    QList<RecordedRequest> m_requests;
    QList<Held> m_held;
};

} // namespace qv::test
