/*
 * Converts the settings to and from their stored JSON record and makes changed copies. The range
 * of textScale is enforced only in fromJson; the other conversions and copyWith pass the value on
 * as it stands.
 */
#include "store/appsettings.h"

#include "core/orderedjson.h"

#include <algorithm>

namespace qv {

std::optional<AppSettings> AppSettings::fromJson(const QJsonObject &json)
{
    AppSettings settings;
    const QJsonValue scale = json.value(QLatin1String("textScale"));
    // A stored 3.5 becomes 2.0 and 0.1 becomes 0.85, while the text "1.5" is no number and rejects
    // the record.
    if (scale.isDouble())
        settings.textScale = std::clamp(scale.toDouble(), minTextScale, maxTextScale);
    else if (!scale.isNull() && !scale.isUndefined())
        return std::nullopt;
    settings.muted = json.value(QLatin1String("muted")) == QJsonValue(true);
    settings.signOutAfterTest = json.value(QLatin1String("signOutAfterTest")) == QJsonValue(true);
    return settings;
}

QJsonObject AppSettings::toJson() const
{
    return QJsonObject{
        {QStringLiteral("muted"), muted},
        {QStringLiteral("textScale"), textScale},
        {QStringLiteral("signOutAfterTest"), signOutAfterTest},
    };
}

QByteArray AppSettings::toJsonText() const
{
    // QJsonObject sorts its keys, so the text is made from an ordered list to keep the fields in
    // this order.
    return orderedJsonText({
        {QStringLiteral("muted"), muted},
        {QStringLiteral("textScale"), textScale},
        {QStringLiteral("signOutAfterTest"), signOutAfterTest},
    });
}

AppSettings AppSettings::copyWith(std::optional<bool> newMuted, std::optional<double> newTextScale,
                                  std::optional<bool> newSignOutAfterTest) const
{
    // An argument left out keeps the current value; a passed false is still a set optional and is
    // applied.
    AppSettings copy = *this;
    if (newMuted)
        copy.muted = *newMuted;
    if (newTextScale)
        copy.textScale = *newTextScale;
    if (newSignOutAfterTest)
        copy.signOutAfterTest = *newSignOutAfterTest;
    return copy;
}

} // namespace qv
