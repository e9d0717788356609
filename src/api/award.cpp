/*
 * Reads one award out of either JSON form, plain text or an object. Both paths trim the name and
 * refuse a blank one, which keeps the rule that an Award has a name.
 */
#include "api/award.h"

#include "api/jsonreaders.h"

namespace qv {

std::optional<Award> Award::parse(const QJsonValue &json)
{
    if (json.isString()) {
        const QString name = json.toString().trimmed();
        if (name.isEmpty())
            return std::nullopt;
        return Award{name, 0};
    }
    const auto object = asMap(json);
    if (!object)
        return std::nullopt;
    const QString name = asString(object->value(u"name")).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // The figure goes by several keys, and the order of this list decides when more than one is
    // present: with averageMs 2400 and count 5, the value is 2400.
    const QJsonValue figure = firstPresent(*object, {u"avgMs", u"averageMs", u"count", u"streak", u"value"});
    return Award{name, asInt(figure)};
}

} // namespace qv
