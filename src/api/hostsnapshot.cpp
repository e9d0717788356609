/*
 * Builds a HostSnapshot from the hub's JSON and exposes its optional parts to QML. Some facts can
 * arrive in more than one place, so fromJson ranks the sources for status and total, and the
 * question state takes part in deciding what is locked or revealed. The remaining parts are read
 * independently, each staying empty when its object is absent.
 */
#include "api/hostsnapshot.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

#include <algorithm>
#include <limits>

namespace qv {
namespace {

// Reads a nested record, or gives none when the value is not an object. This keeps "not sent"
// apart from a record full of defaults.
template <typename T> std::optional<T> recordOf(const QJsonValue &value)
{
    if (const auto object = asMap(value))
        return T::fromJson(*object);
    return std::nullopt;
}

// JSON null counts as absent here, just like a missing key.
QJsonValue presentOr(const QJsonValue &value, const QJsonValue &otherwise)
{
    return (value.isUndefined() || value.isNull()) ? otherwise : value;
}

} // namespace

HostSnapshot HostSnapshot::fromJson(const QJsonObject &json)
{
    HostSnapshot s;
    // An empty object stands in for a missing session, so the lookups below yield undefined and
    // need no check of their own.
    const QJsonObject sessionJson = asMap(json.value(u"session")).value_or(QJsonObject());
    const auto questionJson = asMap(json.value(u"question"));

    // The top-level status wins over the session's. With neither, the parser gives Running.
    s.status = parseSessionStatus(presentOr(json.value(u"status"), sessionJson.value(u"status")));
    s.session = recordOf<LiveTestSession>(json.value(u"session"));
    s.serverNow = asInt(json.value(u"serverNow"));
    s.lobby = recordOf<LobbyInfo>(json.value(u"lobby"));

    // The last resort for the total. The order is the top-level total, questionCount, the
    // session's questionCount, then this: a session count of 12 beats a question total of 10.
    const qint64 questionTotal = questionJson ? asInt(questionJson->value(u"total")) : 0;
    const QJsonValue total =
        presentOr(firstPresent(json, {u"total", u"questionCount"}), sessionJson.value(u"questionCount"));
    // Limited while still 64 bits wide, because the cast to int could not hold a larger number:
    // 3000000000 becomes 2147483647.
    s.total = int(std::clamp<qint64>(asInt(total, questionTotal), std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));

    s.question = recordOf<LiveQuestion>(json.value(u"question"));
    s.answered = recordOf<AnsweredCount>(json.value(u"answered"));

    // The question state overrides the flags: an open or locked question has nothing revealed yet.
    const QString questionState = asString(json.value(u"questionState")).toUpper();
    // The state alone is enough: "locked" in any letter case sets this even without the flag.
    s.locked = asBool(json.value(u"locked")) || questionState == u"LOCKED";
    if (questionState != u"OPEN" && questionState != u"LOCKED")
        s.revealed = recordOf<RevealInfo>(json.value(u"revealed"));

    s.finished = recordOf<FinishedInfo>(json.value(u"finished"));
    s.autoInfo = recordOf<AutoInfo>(json.value(u"auto"));
    return s;
}

QVariant HostSnapshot::sessionValue() const
{
    return variantOf(session);
}

QVariant HostSnapshot::lobbyValue() const
{
    return variantOf(lobby);
}

QVariant HostSnapshot::questionValue() const
{
    return variantOf(question);
}

QVariant HostSnapshot::answeredValue() const
{
    return variantOf(answered);
}

QVariant HostSnapshot::revealedValue() const
{
    return variantOf(revealed);
}

QVariant HostSnapshot::finishedValue() const
{
    return variantOf(finished);
}

QVariant HostSnapshot::autoInfoValue() const
{
    return variantOf(autoInfo);
}

} // namespace qv
