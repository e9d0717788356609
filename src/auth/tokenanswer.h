#pragma once

#include "core/httpanswer.h"
#include "auth/authsession.h"

#include <QJsonObject>
#include <QString>

namespace qv {

// The auth service's answer to a token request. A 200 with an access token gives the session. Otherwise a
// 5xx throws NetworkException, a refused refresh SessionExpiredException and a refused sign-in
// AuthException with the message for the user.
enum class TokenGrant { Password, RefreshToken };
AuthSession readTokenAnswer(const HttpAnswer &answer, TokenGrant grant);

// The message shown for a refused sign-in: from the error code, else the answer's own message when it is
// not blank, else the status.
QString signInMessage(const QString &errorCode, const QJsonObject &answer, int status);

} // namespace qv
