#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace qv::test {

// Timings given to a test server on its command line; 0 keeps the server's default.
struct PeerTimings {
    int keepAliveMs = 0;
    int clientTimeoutMs = 0;
    int handshakeTimeoutMs = 0;
    int pollTimeoutMs = 0;
};

// What a token from a test server's issuer says.
struct PeerTokenRequest {
    QString user = QStringLiteral("teacher");
    int lifetimeSeconds = 3600;
    QString role;
    bool wrongKey = false;
};

// A SignalR server in a process of its own, started on loopback: the real ASP.NET Core server (the C# peer)
// or our own server end with the same protocol hub. Both print "PEER <base url>" once they listen and answer
// /test/token and /test/negotiations; the C# peer also runs scripted live tests (/test/runs). The HTTP
// helpers wait in a local event loop; start() blocks it until the server listens.
class PeerProcess {
public:
    enum class Kind { AspNetCore, OurServerEnd };

    using Timings = PeerTimings;

    PeerProcess(Kind kind, Timings timings = {}, QStringList moreArguments = {});
    ~PeerProcess();

    static QString kindName(Kind kind);

    // Starts it (on `port`, 0 = a free one) and waits for its address; false with the reason in error().
    bool start(quint16 port = 0);
    // Ends it at once (SIGKILL), as a crash would; the port is free again afterwards.
    void kill();
    bool isRunning() const;

    QUrl baseUrl() const { return m_baseUrl; }
    quint16 port() const { return quint16(m_baseUrl.port()); }
    QUrl hubUrl(const QString &path) const;
    QString error() const { return m_error; }
    // What the server wrote to stderr so far, for failure messages.
    QString log() const;

    // A token from the server's issuer; empty on failure.
    using TokenRequest = PeerTokenRequest;
    QString token(const TokenRequest &request);
    QString token() { return token(TokenRequest()); }
    // Every negotiate the server saw: [{path, jti, status}], in order.
    QJsonArray negotiations();
    void clearNegotiations();

    // Plain HTTP to the server: the status and the body parsed as JSON (Undefined when it is not JSON).
    struct Answer {
        int status = 0;
        QByteArray body;
        QJsonValue json() const;
    };
    Answer get(const QString &pathAndQuery);
    Answer post(const QString &pathAndQuery, const QByteArray &body = {});

private:
    Answer send(const QByteArray &verb, const QString &pathAndQuery, const QByteArray &body);

    Kind m_kind;
    Timings m_timings;
    QStringList m_moreArguments;
    std::unique_ptr<QProcess> m_process;
    QUrl m_baseUrl;
    QString m_error;
    QByteArray m_stderr;
};

// The peers folder of the build (the C# peers) and our own server end's program.
QString peersDir();

} // namespace qv::test
