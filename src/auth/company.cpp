/*
 * Builds a Company from one JSON object; a field for which jsonText gives no text becomes an empty
 * string.
 */
#include "company.h"

#include "api/jsontext.h"

namespace qv {

Company Company::fromJson(const QJsonObject &json)
{
    return Company{jsonText(json.value(QStringLiteral("companyId"))).value_or(QString()),
                   jsonText(json.value(QStringLiteral("name"))).value_or(QString()),
                   jsonText(json.value(QStringLiteral("roleName"))).value_or(QString())};
}

} // namespace qv
