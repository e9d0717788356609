#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace qv::host {

// Keeps the program to one window per user and desktop session. The first start listens on a local socket
// in the user's private runtime folder; a later start finds it, asks it to come to the front and leaves.
// Only the word "activate" and the launcher's activation token pass over the socket, never anything secret.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,        // this process runs the window (also when the socket could not be set up)
        HandedOver,   // a running instance took the activation: leave with status 0
        NotAnswering, // an instance holds the socket but did not answer in time
    };

    // The socket of this user and desktop session: <runtime dir>/<appId>-<display>.socket.
    static QString socketPathFor(const QString &appId);
    // The token the launcher gave this start (X11 startup id or Wayland activation token), or empty.
    // Read it before the application object exists: the platform integration takes it out of the environment.
    static QByteArray launchTokenFromEnvironment();

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);

    // Hands the activation to a running instance, or becomes the one others hand it to. A socket left by
    // an instance that died is replaced. Blocks for at most answerTimeoutMs while a running one answers.
    Claim claim(const QByteArray &launchToken, int answerTimeoutMs = 10000);

    QString socketPath() const { return m_path; }

signals:
    // A later start asked for the window; the token is what its launcher gave it (may be empty).
    void activationRequested(const QByteArray &launchToken);

private:
    enum class Handover { Done, NobodyThere, NoAnswer };
    Handover handOver(const QByteArray &launchToken, int answerTimeoutMs) const;
    void listen();
    void serve(class QLocalSocket *peer);

    QString m_path;
    QLocalServer m_server;
};

} // namespace qv::host
