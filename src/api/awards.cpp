/*
 * Reads the two awards of a run and hands them to QML. Each is parsed on its own, so a missing or
 * unreadable one leaves the other intact.
 */
#include "api/awards.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

namespace qv {

Awards Awards::fromJson(const QJsonValue &json)
{
    const auto object = asMap(json);
    if (!object)
        return {};
    return Awards{Award::parse(object->value(u"fastest")), Award::parse(object->value(u"streak"))};
}

QVariant Awards::fastestValue() const
{
    return variantOf(fastest);
}

QVariant Awards::streakValue() const
{
    return variantOf(streak);
}

} // namespace qv
