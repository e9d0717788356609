/*
 * Assembles a run's result by giving each part of the JSON to that part's own reader, and hands
 * its lists to QML as variants.
 */
#include "api/livetestresult.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

namespace qv {

LiveTestResult LiveTestResult::fromJson(const QJsonObject &json)
{
    LiveTestResult r;
    // A missing session is read from an empty object, giving one with default fields.
    r.session = LiveTestSession::fromJson(asMap(json.value(u"session")).value_or(QJsonObject()));
    r.leaderboard = LeaderboardEntry::listFromJson(json.value(u"leaderboard"));
    r.questions = QuestionStat::listFromJson(json.value(u"questions"));
    r.awards = Awards::fromJson(json.value(u"awards"));
    return r;
}

QVariantList LiveTestResult::leaderboardList() const
{
    return variantListOf(leaderboard);
}

QVariantList LiveTestResult::questionList() const
{
    return variantListOf(questions);
}

} // namespace qv
