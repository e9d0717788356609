/*
 * Builds an option from JSON; a missing id or text becomes empty.
 */
#include "api/liveoption.h"

#include "api/jsonreaders.h"

namespace qv {

LiveOption LiveOption::fromJson(const QJsonObject &json)
{
    return LiveOption{asString(json.value(u"id")), asString(json.value(u"text"))};
}

} // namespace qv
