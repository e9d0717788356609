/*
 * Builds the value from JSON and hands its next step and time out as QVariants through variantOf.
 */
#include "api/autoinfo.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

namespace qv {

AutoInfo AutoInfo::fromJson(const QJsonObject &json)
{
    AutoInfo a;
    a.paused = asBool(json.value(u"paused"));
    a.next = parseAutoStep(json.value(u"next"));
    const QJsonValue nextAt = json.value(u"nextAt");
    // A missing or null time leaves the member at its default.
    if (!nextAt.isUndefined() && !nextAt.isNull())
        a.nextAt = asInt(nextAt);
    return a;
}

QVariant AutoInfo::nextValue() const
{
    return variantOf(next);
}

QVariant AutoInfo::nextAtValue() const
{
    return variantOf(nextAt);
}

} // namespace qv
