#include "graphqlclient.h"

#include "graphqlexception.h"
#include "httpexchange.h"
#include "jsontext.h"
#include "networkexception.h"
#include "serverclock.h"
#include "sessionexpiredexception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace qv {

GraphqlClient::GraphqlClient(QNetworkAccessManager *http, QUrl endpoint, TokenSource tokenSource,
                             std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_http(http), m_endpoint(std::move(endpoint)), m_tokenSource(std::move(tokenSource)),
      m_timeout(timeout)
{
}

QCoro::Task<QJsonObject> GraphqlClient::query(QString operation, QJsonObject variables)
{
    QPointer<GraphqlClient> self(this);
    std::optional<QString> token;
    if (m_tokenSource)
        token = co_await m_tokenSource();
    if (!self)
        throw NetworkException(QStringLiteral("The request was dropped"));

    QNetworkRequest request(m_endpoint);
    request.setRawHeader("content-type", "application/json");
    request.setRawHeader("accept", "application/json");
    if (token)
        request.setRawHeader("authorization", "Bearer " + token->toUtf8());
    const QJsonObject payload{{QStringLiteral("query"), operation}, {QStringLiteral("variables"), variables}};
    const QByteArray verb("POST");
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    const HttpAnswer answer = co_await httpExchange(m_http, request, verb, body, m_timeout);

    ServerClock::note(answer.date);
    if (answer.status == 401)
        throw SessionExpiredException();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw NetworkException(QStringLiteral("HTTP %1").arg(answer.status));
    const QJsonObject object = document.object();

    const QJsonValue errors = object.value(QStringLiteral("errors"));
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
        co_return data.toObject();
    throw NetworkException(QStringLiteral("HTTP %1: no data").arg(answer.status));
}

} // namespace qv
