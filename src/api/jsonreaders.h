#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace qv {

// Raised when a payload holds a value no record can represent (a number beyond 64 bits where a whole
// number is expected, a date beyond the calendar). Ordinary oddities (missing keys, nulls, other
// kinds) never raise: they read as the field's default.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lenient readers of decoded JSON. An absent value is QJsonValue::Undefined.
std::optional<QJsonObject> asMap(const QJsonValue &value);
QList<QJsonObject> asMapList(const QJsonValue &value);
QStringList asStringList(const QJsonValue &value);
QString asString(const QJsonValue &value);
qint64 asInt(const QJsonValue &value, qint64 fallback = 0);
std::optional<double> asDouble(const QJsonValue &value);
// asInt limited to the range of int, for counts, ranks and positions.
int asInt32(const QJsonValue &value, int fallback = 0);
bool asBool(const QJsonValue &value);
std::optional<QDateTime> asDate(const QJsonValue &value);

// The value of the first key that is present and not null; Undefined when none is.
QJsonValue firstPresent(const QJsonObject &object, std::initializer_list<QStringView> keys);

} // namespace qv
