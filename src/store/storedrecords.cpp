/*
 * Turns stored text into settings in two steps, JSON object first and settings second, with the
 * defaults standing in when either step fails.
 */
#include "store/storedrecords.h"

#include <QJsonDocument>

namespace qv {

std::optional<QJsonObject> storedObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Well-formed JSON with another top level, such as [1], is refused like broken text.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

AppSettings settingsFromStoredText(const QString &text)
{
    const std::optional<QJsonObject> record = storedObject(text);
    if (!record)
        return AppSettings{};
    return AppSettings::fromJson(*record).value_or(AppSettings{});
}

} // namespace qv
