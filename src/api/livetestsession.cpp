/*
 * Reads a run from JSON and converts its two optional fields for QML.
 */
#include "api/livetestsession.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

namespace qv {

LiveTestSession LiveTestSession::fromJson(const QJsonObject &json)
{
    LiveTestSession s;
    // The id may come under either name; "id" wins when both are present.
    s.id = asString(firstPresent(json, {u"id", u"sessionId"}));
    s.title = asString(json.value(u"title"));
    s.status = parseSessionStatus(json.value(u"status"));
    s.startedAt = asDate(json.value(u"startedAt"));
    s.batchNames = asStringList(json.value(u"batchNames"));
    s.invited = asInt32(json.value(u"invited"));
    s.joined = asInt32(json.value(u"joined"));
    // Stays unset when missing or unreadable, so "no average" is not mistaken for 0 percent.
    s.averagePercent = asDouble(json.value(u"averagePercent"));
    s.questionCount = asInt32(json.value(u"questionCount"));
    s.wholeCourse = asBool(json.value(u"wholeCourse"));
    return s;
}

QVariant LiveTestSession::startedAtValue() const
{
    return variantOf(startedAt);
}

QVariant LiveTestSession::averagePercentValue() const
{
    return variantOf(averagePercent);
}

} // namespace qv
