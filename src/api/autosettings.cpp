/*
 * Converts AutoSettings between the backend's JSON and the in-memory value. fromJson brings the
 * two durations into range as it reads them, toJson writes the same four keys back, and copyWith
 * and qHash work on the finished value. A new setting has to be added to all four functions,
 * otherwise it is lost on the way back, in a copy or from the hash.
 */
#include "api/autosettings.h"

#include "api/jsonreaders.h"

#include <QHashFunctions>
#include <algorithm>

namespace qv {

// An out-of-range number is pulled to the nearest limit rather than rejected: revealSeconds 1
// becomes 3 and 100 becomes 60, while a negative autoStartSeconds becomes 0.
AutoSettings AutoSettings::fromJson(const QJsonObject &json)
{
    AutoSettings s;
    s.autoReveal = asBool(json.value(u"autoReveal"));
    s.autoNext = asBool(json.value(u"autoNext"));
    s.revealSeconds = std::clamp(asInt32(json.value(u"revealSeconds"), 8), 3, 60);
    s.autoStartSeconds = std::max(asInt32(json.value(u"autoStartSeconds"), 0), 0);
    return s;
}

QJsonObject AutoSettings::toJson() const
{
    return QJsonObject{{QStringLiteral("autoReveal"), autoReveal},
                       {QStringLiteral("autoNext"), autoNext},
                       {QStringLiteral("revealSeconds"), revealSeconds},
                       {QStringLiteral("autoStartSeconds"), autoStartSeconds}};
}

// Starts from this value and replaces just the fields set in changes. A field set to false or 0
// counts as a change; an unset one keeps its value. The limits of fromJson are not applied here.
AutoSettings AutoSettings::copyWith(const Changes &changes) const
{
    AutoSettings s = *this;
    s.autoReveal = changes.autoReveal.value_or(autoReveal);
    s.autoNext = changes.autoNext.value_or(autoNext);
    s.revealSeconds = changes.revealSeconds.value_or(revealSeconds);
    s.autoStartSeconds = changes.autoStartSeconds.value_or(autoStartSeconds);
    return s;
}

// Covers the same four fields as operator==, so equal settings hash alike.
size_t qHash(const AutoSettings &settings, size_t seed)
{
    return qHashMulti(seed, settings.autoReveal, settings.autoNext, settings.revealSeconds,
                      settings.autoStartSeconds);
}

} // namespace qv
