#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace qv {

// The text form of a JSON value as the backend's messages and codes are read: a string as it is, a number
// without a needless ".0", true/false, an array or object as compact JSON; nothing for null or absent.
std::optional<QString> jsonText(const QJsonValue &value);

} // namespace qv
