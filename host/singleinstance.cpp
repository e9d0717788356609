#include "singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcSingleInstance, "qv.host.singleinstance")
}

namespace qv::host {
namespace {

constexpr QByteArrayView kActivate = "activate";
constexpr QByteArrayView kAnswer = "ok\n";
// A request is one short line; anything longer is not ours.
constexpr qsizetype kMaxRequest = 512;
constexpr int kPeerTimeoutMs = 5000;

// Launch tokens are printable ASCII without spaces; a foreign one is dropped rather than passed on.
QByteArray cleanToken(const QByteArray &token)
{
    if (token.size() > kMaxRequest - 32)
        return {};
    for (const char c : token) {
        if (c <= ' ' || c > '~')
            return {};
    }
    return token;
}

QString sessionKey()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString kind = QStringLiteral("wayland");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("DISPLAY");
        kind = QStringLiteral("x11");
    }
    if (display.isEmpty())
        return QStringLiteral("nodisplay");
    // A display name may hold a host, a path or a screen; keep a file-name-safe form of it.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    return kind + QLatin1Char('-') + QString(display).replace(unsafe, QStringLiteral("_"));
}

} // namespace

QString SingleInstance::socketPathFor(const QString &appId)
{
    // XDG_RUNTIME_DIR is private to the user; without it Qt makes a private folder of its own.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(appId + QLatin1Char('-') + sessionKey() + QStringLiteral(".socket"));
}

QByteArray SingleInstance::launchTokenFromEnvironment()
{
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qgetenv("DESKTOP_STARTUP_ID");
    return cleanToken(token);
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), m_path(std::move(socketPath))
{
    // Only this user may connect, even where the folder around the socket is shared.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection())
            serve(peer);
    });
}

SingleInstance::Claim SingleInstance::claim(const QByteArray &launchToken, int answerTimeoutMs)
{
    // Two starts at the same moment must not both take the socket over: one at a time decides.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(answerTimeoutMs + 2000)) {
        qCWarning(lcSingleInstance).noquote() << "Single instance: cannot lock" << lock.fileName()
                                              << "- starting anyway";
        return Claim::First;
    }
    switch (handOver(launchToken, answerTimeoutMs)) {
    case Handover::Done:
        return Claim::HandedOver;
    case Handover::NoAnswer:
        return Claim::NotAnswering;
    case Handover::NobodyThere:
        break;
    }
    listen();
    return Claim::First;
}

SingleInstance::Handover SingleInstance::handOver(const QByteArray &launchToken, int answerTimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    // A missing socket or one whose owner died refuses at once.
    if (!socket.waitForConnected(1000))
        return Handover::NobodyThere;

    QByteArray request(kActivate.data(), kActivate.size());
    const QByteArray token = cleanToken(launchToken);
    if (!token.isEmpty())
        request += ' ' + token;
    request += '\n';
    socket.write(request);
    socket.flush();

    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (!answer.contains('\n')) {
        const qint64 left = answerTimeoutMs - clock.elapsed();
        if (left <= 0 || (!socket.bytesAvailable() && !socket.waitForReadyRead(int(left))))
            break;
        answer += socket.read(16);
        if (answer.size() > 16)
            break;
    }
    if (answer == kAnswer)
        return Handover::Done;
    if (socket.state() != QLocalSocket::ConnectedState && answer.isEmpty() && clock.elapsed() < answerTimeoutMs)
        return Handover::NobodyThere; // the owner closed while we asked: it is going away
    return Handover::NoAnswer;
}

void SingleInstance::listen()
{
    // Nobody answered, so a socket file still there was left by an instance that died.
    QLocalServer::removeServer(m_path);
    if (!m_server.listen(m_path)) {
        qCWarning(lcSingleInstance).noquote() << "Single instance: cannot listen on" << m_path << "-"
                                              << m_server.errorString();
    }
}

void SingleInstance::serve(QLocalSocket *peer)
{
    peer->setParent(this);
    auto drop = [peer] {
        peer->abort();
        peer->deleteLater();
    };
    // A peer that says nothing useful is dropped after a while.
    QTimer::singleShot(kPeerTimeoutMs, peer, drop);
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(peer, &QLocalSocket::readyRead, this, [this, peer, buffer, drop] {
        *buffer += peer->read(kMaxRequest + 1 - buffer->size());
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (buffer->size() > kMaxRequest)
                drop();
            return;
        }
        const QByteArray line = buffer->left(end);
        const QByteArray verb(kActivate.data(), kActivate.size());
        QByteArray token;
        if (line.startsWith(verb + ' ')) {
            token = cleanToken(line.mid(verb.size() + 1));
            if (token.isEmpty())
                return drop();
        } else if (line != verb) {
            return drop();
        }
        peer->write(kAnswer.data(), kAnswer.size());
        peer->flush();
        peer->disconnectFromServer();
        emit activationRequested(token);
    });
}

} // namespace qv::host
