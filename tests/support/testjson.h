#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::test {

// One JSON value from its text; "absent" stands for a missing key (an undefined value).
QJsonValue jsonValue(const QString &text);
// A JSON object from its text.
QJsonObject jsonObject(const QString &text);

} // namespace qv::test
