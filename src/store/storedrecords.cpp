/*
 * Turns stored text into a JSON object and lets the record's own type interpret its members. Both
 * readers share one parsing step, so they agree on what counts as an unreadable record.
 */
#include "store/storedrecords.h"

#include <QJsonDocument>

namespace qv {
namespace {

std::optional<QJsonObject> jsonObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text such as "[1]" parses without error, hence the separate check for an object.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

std::optional<AuthSession> sessionFromStoredText(const QString &text)
{
    const std::optional<QJsonObject> record = jsonObject(text);
    if (!record)
        return std::nullopt;
    return AuthSession::fromJson(*record);
}

AppSettings settingsFromStoredText(const QString &text)
{
    const std::optional<QJsonObject> record = jsonObject(text);
    if (!record)
        return AppSettings{};
    // A well-formed object can still be refused, for example for a "textScale" of the wrong type;
    // then the flags fall back to their defaults too.
    return AppSettings::fromJson(*record).value_or(AppSettings{});
}

} // namespace qv
