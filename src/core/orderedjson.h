#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <utility>

namespace qv {

// Compact JSON text of an object whose members keep the given order (QJsonObject sorts its keys, the stored
// records fix theirs). Numbers are written as real numbers ("1.0", "1.25"); non-finite ones as null.
QByteArray orderedJsonText(const QList<std::pair<QString, QJsonValue>> &members);

} // namespace qv
