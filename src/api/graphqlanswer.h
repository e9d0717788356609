#pragma once

#include "core/httpanswer.h"

#include <QJsonObject>

namespace qv {

// The "data" object of a GraphQL endpoint's answer. Throws SessionExpiredException for a 401 or an
// expired-session error, GraphqlException for the first error the backend reported, and NetworkException
// for a body that is not a GraphQL answer.
QJsonObject graphqlData(const HttpAnswer &answer);

} // namespace qv
