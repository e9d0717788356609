/*
 * Turns one HTTP answer into the GraphQL "data" object or a typed exception. The checks run in a
 * fixed order: status 401, a readable JSON object, reported errors, then the data.
 */
#include "graphqlanswer.h"

#include "graphqlexception.h"
#include "jsontext.h"
#include "core/networkexception.h"
#include "sessionexpiredexception.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv {

QJsonObject graphqlData(const HttpAnswer &answer)
{
    // Checked before the body is parsed, since a 401 need not carry JSON. No other status is
    // tested: a 500 whose body reports errors still gives the backend's own message.
    if (answer.status == 401)
        throw SessionExpiredException();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw NetworkException(QStringLiteral("HTTP %1").arg(answer.status));
    const QJsonObject object = document.object();

    const QJsonValue errors = object.value(QStringLiteral("errors"));
    // Errors win over data, so a partial answer fails as a whole; an empty errors array counts as
    // none. Only the first error is used, and one that is not an object reads as having no
    // message.
    if (errors.isArray() && !errors.toArray().isEmpty()) {
        const QJsonObject first = errors.toArray().first().toObject();
        const QString message =
            jsonText(first.value(QStringLiteral("message"))).value_or(QString()).trimmed();
        const std::optional<QString> code =
            jsonText(first.value(QStringLiteral("extensions")).toObject().value(QStringLiteral("code")));
        if (code == SessionExpiredException::expiredCode())
            throw SessionExpiredException(message.isEmpty() ? SessionExpiredException::defaultMessage()
                                                            : message);
        throw GraphqlException(message.isEmpty() ? QStringLiteral("Something went wrong.") : message, code);
    }

    const QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isObject())
        return data.toObject();
    throw NetworkException(QStringLiteral("HTTP %1: no data").arg(answer.status));
}

} // namespace qv
