#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace qv {

// The one text form of a JSON value: a string as it is, a whole number as all its digits, any other number in
// its shortest form, true/false, an array or object as compact JSON; nothing for null or absent.
std::optional<QString> jsonText(const QJsonValue &value);

} // namespace qv
