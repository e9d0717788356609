#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::test {

// Runs one of the JavaScript peers under Node and reads the one JSON line it prints. On a failure (no start,
// a non-zero exit, no JSON) the value is undefined and error says why, with what the peer wrote.
QJsonValue runNodePeer(const QString &script, const QStringList &arguments, QString *error,
                       int timeoutMs = 60000);

} // namespace qv::test
