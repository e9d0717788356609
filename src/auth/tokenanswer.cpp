/*
 * Sorts the answer to a token request into a session or one of three exceptions. The order of the
 * checks carries the meaning: server errors first, then success, then refusal, which depends on
 * the grant. Only a refused sign-in goes on to signInMessage, which picks the text for the user.
 */
#include "auth/tokenanswer.h"

#include "api/jsontext.h"
#include "core/networkexception.h"
#include "api/sessionexpiredexception.h"
#include "auth/authexception.h"

#include <QJsonDocument>

namespace qv {

AuthSession readTokenAnswer(const HttpAnswer &answer, TokenGrant grant)
{
    // A body that is not a JSON object, such as an HTML error page, becomes an empty object, so
    // the status alone decides what follows.
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();

    // Must come before the refusal below: SessionController signs the user out on
    // SessionExpiredException, and a server outage during a refresh must not do that.
    if (answer.status >= 500)
        throw NetworkException(QStringLiteral("HTTP %1").arg(answer.status));
    if (answer.status == 200 && object.value(QStringLiteral("access_token")).isString())
        return AuthSession::fromSupabase(object);

    if (grant == TokenGrant::RefreshToken)
        throw SessionExpiredException(SessionExpiredException::defaultMessage());
    // "error_code" wins over "error"; with neither, the code is empty and signInMessage falls
    // through to the answer's own text.
    const QString code = jsonText(object.value(QStringLiteral("error_code")))
                             .value_or(jsonText(object.value(QStringLiteral("error"))).value_or(QString()));
    throw AuthException(signInMessage(code, object, answer.status));
}

QString signInMessage(const QString &errorCode, const QJsonObject &answer, int status)
{
    if (errorCode == QLatin1String("invalid_credentials") || errorCode == QLatin1String("invalid_grant"))
        return QStringLiteral("Wrong email or password.");
    if (errorCode == QLatin1String("email_not_confirmed"))
        return QStringLiteral("Confirm your email first (see the mail from Quorvant), then sign in.");
    if (errorCode == QLatin1String("over_request_rate_limit") ||
        errorCode == QLatin1String("over_email_send_rate_limit"))
        return QStringLiteral("Too many tries. Wait a minute and try again.");
    // Tried in this order, skipping blank text: a "msg" of two spaces and a "message" of "Locked"
    // give "Locked".
    for (const char *key : {"msg", "error_description", "message"}) {
        const auto text = jsonText(answer.value(QLatin1String(key)));
        if (text && !text->trimmed().isEmpty())
            return *text;
    }
    return QStringLiteral("Sign-in failed (HTTP %1).").arg(status);
}

} // namespace qv
