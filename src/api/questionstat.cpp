/*
 * Reads the class's per-question results from JSON and puts them in test order, whatever order
 * they arrive in.
 */
#include "api/questionstat.h"

#include "api/jsonreaders.h"

#include <algorithm>

namespace qv {

QuestionStat QuestionStat::fromJson(const QJsonObject &json)
{
    QuestionStat s;
    s.index = asInt32(json.value(u"index"));
    s.text = asString(json.value(u"text"));
    s.correctPercent = asDouble(json.value(u"correctPercent")).value_or(0.0);
    return s;
}

QList<QuestionStat> QuestionStat::listFromJson(const QJsonValue &value)
{
    QList<QuestionStat> out;
    for (const QJsonObject &o : asMapList(value))
        out.append(fromJson(o));
    // Indexes 2, 0, 1 become 0, 1, 2; the stable sort keeps entries with equal indexes in the
    // order sent.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    return out;
}

} // namespace qv
