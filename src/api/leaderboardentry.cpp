/*
 * Reads result lines from JSON through the lenient readers, so a missing field takes its default,
 * and puts a list of them in rank order.
 */
#include "api/leaderboardentry.h"

#include "api/jsonreaders.h"

#include <algorithm>

namespace qv {

LeaderboardEntry LeaderboardEntry::fromJson(const QJsonObject &json)
{
    LeaderboardEntry e;
    e.rank = asInt32(json.value(u"rank"));
    e.studentId = asString(json.value(u"studentId"));
    e.name = asString(json.value(u"name"));
    e.points = asInt32(json.value(u"points"));
    e.correct = asInt32(json.value(u"correct"));
    e.answered = asInt32(json.value(u"answered"));
    e.totalMs = asInt(json.value(u"totalMs"));
    e.badge = parseLiveBadge(json.value(u"badge"));
    return e;
}

QList<LeaderboardEntry> LeaderboardEntry::listFromJson(const QJsonValue &value)
{
    QList<LeaderboardEntry> out;
    for (const QJsonObject &o : asMapList(value))
        out.append(fromJson(o));
    // Stable, so students who share a rank keep the order they were sent in; a missing rank reads
    // as 0 and comes before 1.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.rank < b.rank; });
    return out;
}

} // namespace qv
