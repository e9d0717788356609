/*
 * Reads loosely typed JSON values into C++ types. A value of the wrong kind gives a fallback, an
 * empty result or nothing, while a number that fits no 64-bit integer raises JsonReadError where a
 * whole number is wanted. Integer readers try integerOf first, so that large whole numbers do not
 * pass through double and lose digits.
 */
#include "api/jsonreaders.h"

#include "api/jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {
namespace {

// Whole-number doubles are exact up to 2^53; beyond the 64-bit range there is nothing to round to.
constexpr double kInt64Limit = 9223372036854775808.0; // 2^63

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The text in what serves the error
// message only.
qint64 roundHalfAway(double d, const QString &what)
{
    if (!std::isfinite(d))
        throw JsonReadError(QStringLiteral("not a whole number: %1").arg(what).toStdString());
    const double r = std::round(d);
    // Tested before the cast, which is undefined for a double out of range. The bounds differ
    // because -2^63 fits a qint64 and 2^63 does not.
    if (r >= kInt64Limit || r < -kInt64Limit)
        throw JsonReadError(QStringLiteral("number out of range: %1").arg(what).toStdString());
    return qint64(r);
}

std::optional<qint64> integerOf(const QJsonValue &value)
{
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return std::nullopt;
}

// Needs a 0x prefix after an optional sign: "-0x1F" loses its sign and prefix, 1F reads as 31, and
// the result is -31. Without the prefix it gives nothing, and asInt goes on to decimal.
std::optional<qint64> parseHex(QStringView text)
{
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (!(text.startsWith(u"0x") || text.startsWith(u"0X")))
        return std::nullopt;
    text = text.mid(2);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

} // namespace

std::optional<QJsonObject> asMap(const QJsonValue &value)
{
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

QList<QJsonObject> asMapList(const QJsonValue &value)
{
    QList<QJsonObject> out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue element : array) {
        if (element.isObject())
            out.append(element.toObject());
    }
    return out;
}

QStringList asStringList(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue element : array) {
        // Nulls are dropped and other kinds are kept as text: ["a", 5, null, true] gives "a", "5",
        // "true".
        if (!element.isNull() && !element.isUndefined())
            out.append(asString(element));
    }
    return out;
}

QString asString(const QJsonValue &value)
{
    return jsonText(value).value_or(QString());
}

qint64 asInt(const QJsonValue &value, qint64 fallback)
{
    if (value.isDouble()) {
        if (const auto i = integerOf(value))
            return *i;
        return roundHalfAway(value.toDouble(), asString(value));
    }
    if (!value.isString())
        return fallback;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return fallback;
    if (const auto hex = parseHex(text))
        return *hex;
    bool ok = false;
    // Tried before double to keep large values exact. "1e3" fails here and becomes 1000 below,
    // "2.5" becomes 3, "abc" gives the fallback, and "9223372036854775808" raises as out of range.
    const qint64 whole = text.toLongLong(&ok, 10);
    if (ok)
        return whole;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return fallback;
    return roundHalfAway(d, text);
}

int asInt32(const QJsonValue &value, int fallback)
{
    // Limits instead of wrapping: 3000000000 gives 2147483647. asInt still raises beyond 64 bits.
    return int(std::clamp<qint64>(asInt(value, fallback), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

std::optional<double> asDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

bool asBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    // The match is exact: "True", " true" and the number 1 read as false.
    return value.isString() && value.toString() == QLatin1String("true");
}

std::optional<QDateTime> asDate(const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            // A date alone is midnight, local time.
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (!date.isValid())
                return std::nullopt;
            dt = date.startOfDay();
        }
        if (!dt.isValid())
            return std::nullopt;
        return dt.toLocalTime();
    }
    // A number is taken as milliseconds since the epoch.
    if (value.isDouble()) {
        std::optional<qint64> ms = integerOf(value);
        if (!ms) {
            const double d = value.toDouble();
            // A fraction gives no date, whereas asInt would round it.
            if (!std::isfinite(d) || std::trunc(d) != d)
                return std::nullopt;
            ms = roundHalfAway(d, asString(value));
        }
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(*ms);
        if (!dt.isValid())
            throw JsonReadError(QStringLiteral("date out of range: %1").arg(*ms).toStdString());
        return dt.toLocalTime();
    }
    return std::nullopt;
}

QJsonValue firstPresent(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys) {
        QJsonValue v = object.value(key);
        // An empty string counts as present but a null does not: {"questionId": null, "id": "q7"}
        // yields "q7" for those two keys.
        if (!v.isUndefined() && !v.isNull())
            return v;
    }
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace qv
