/*
 * Writes the members one after another into a single object text, with Qt's writer for strings and
 * other values and a separate path for top-level numbers.
 */
#include "core/orderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace qv {
namespace {

// Qt's writer gives the escaping; only the surrounding brackets are dropped.
QByteArray plainJson(const QJsonValue &value)
{
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For true the array text is [true], 6 characters, and mid(1, 4) leaves true.
    return text.mid(1, text.size() - 2);
}

QByteArray realJson(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    // The shortest form of 1.0 is "1", which becomes "1.0"; "1e+30" already reads as a real number
    // and stays.
    if (!text.contains('.') && !text.contains('e') && !text.contains('E'))
        text += ".0";
    return text;
}

} // namespace

QByteArray orderedJsonText(const QList<std::pair<QString, QJsonValue>> &members)
{
    QByteArray text = "{";
    for (const auto &[key, value] : members) {
        if (text.size() > 1)
            text += ',';
        text += plainJson(key);
        text += ':';
        // QJsonValue counts integers as doubles too, so 3 becomes 3.0; numbers nested in an array
        // or object keep Qt's own form.
        text += value.isDouble() ? realJson(value.toDouble()) : plainJson(value);
    }
    text += '}';
    return text;
}

} // namespace qv
