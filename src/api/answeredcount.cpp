/*
 * Reads both counts through asInt32, without comparing one to the other.
 */
#include "api/answeredcount.h"

#include "api/jsonreaders.h"

namespace qv {

AnsweredCount AnsweredCount::fromJson(const QJsonObject &json)
{
    return AnsweredCount{asInt32(json.value(u"count")), asInt32(json.value(u"of"))};
}

} // namespace qv
