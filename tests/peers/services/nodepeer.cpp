/*
 * Runs a Node script as a child process under a local event loop, then turns its standard output
 * into a JSON value. The loop ends on exit, failed start or time-out without noting which, so the
 * checks after it tell them apart from the process's state, in that order.
 */
#include "nodepeer.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

namespace qv::test {

QJsonValue runNodePeer(const QString &script, const QStringList &arguments, QString *error, int timeoutMs)
{
    QProcess node;
    node.setWorkingDirectory(QStringLiteral(QV_SERVICE_PEERS_JS_DIR));
    node.start(QStringLiteral("node"),
               QStringList{QDir(QStringLiteral(QV_SERVICE_PEERS_JS_DIR)).filePath(script)} + arguments);
    // The event loop runs while the peer works: a peer may be talking to a server in this process.
    QEventLoop loop;
    QObject::connect(&node, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start never emits finished, so this error must end the loop. Other
    // errors, such as a crash, leave that to finished.
    QObject::connect(&node, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The start can fail before the loop runs, when quit() has no effect; entering the loop then
    // would wait out the whole timeoutMs.
    if (node.error() != QProcess::FailedToStart)
        loop.exec();
    if (node.error() == QProcess::FailedToStart) {
        *error = QStringLiteral("node did not start: %1").arg(node.errorString());
        return QJsonValue::Undefined;
    }
    if (node.state() != QProcess::NotRunning) {
        // Still running here means that time ran out. The wait after the kill lets the process end
        // before its QProcess is destroyed.
        node.kill();
        node.waitForFinished(5000);
        *error = QStringLiteral("%1 did not finish in %2 ms").arg(script).arg(timeoutMs);
        return QJsonValue::Undefined;
    }
    const QByteArray out = node.readAllStandardOutput();
    const QString err = QString::fromUtf8(node.readAllStandardError());
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        *error = QStringLiteral("%1 exited with %2: %3").arg(script).arg(node.exitCode()).arg(err);
        return QJsonValue::Undefined;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(out.trimmed(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 printed no JSON (%2): %3").arg(script, parseError.errorString(), err);
        return QJsonValue::Undefined;
    }
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

} // namespace qv::test
