/*
 * Builds the outcome of a run from two sources, JSON or a stored LiveTestResult, so that both end
 * up in the same record. The other methods wrap its fields for QML.
 */
#include "api/finishedinfo.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"
#include "api/livetestresult.h"

namespace qv {

FinishedInfo FinishedInfo::fromJson(const QJsonObject &json)
{
    FinishedInfo f;
    f.leaderboard = LeaderboardEntry::listFromJson(json.value(u"leaderboard"));
    f.awards = Awards::fromJson(json.value(u"awards"));
    f.averagePercent = asDouble(json.value(u"averagePercent"));
    return f;
}

FinishedInfo FinishedInfo::fromResult(const LiveTestResult &result)
{
    // Filled by position: the values must stay in the order in which the struct declares
    // leaderboard, awards and averagePercent.
    return FinishedInfo{result.leaderboard, result.awards, result.session.averagePercent};
}

QVariantList FinishedInfo::leaderboardList() const
{
    return variantListOf(leaderboard);
}

QVariant FinishedInfo::averagePercentValue() const
{
    return variantOf(averagePercent);
}

} // namespace qv
