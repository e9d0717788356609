/*
 * Reads one student's answer from JSON and wraps its optional number in a variant for QML.
 */
#include "api/studentanswer.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

namespace qv {

StudentAnswer StudentAnswer::fromJson(const QJsonObject &json)
{
    StudentAnswer a;
    a.name = asString(json.value(u"name"));
    a.optionIds = asStringList(json.value(u"optionIds"));
    // Kept optional, unlike points, so that an answered 0 can be told from no number.
    a.numeric = asDouble(json.value(u"numeric"));
    a.correct = asBool(json.value(u"correct"));
    a.points = asInt32(json.value(u"points"));
    return a;
}

QVariant StudentAnswer::numericValue() const
{
    return variantOf(numeric);
}

} // namespace qv
