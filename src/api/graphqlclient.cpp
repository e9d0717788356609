#include "graphqlclient.h"

#include "graphqlexception.h"
#include "httpexchange.h"
#include "networkexception.h"
#include "sessionexpiredexception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace qv {

namespace {

// A text member, trimmed; nothing when missing, null or not a scalar.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return std::nullopt;
}

} // namespace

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
    const HttpAnswer answer = co_await httpExchange(
        m_http, request, "POST", QJsonDocument(payload).toJson(QJsonDocument::Compact), m_timeout);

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
        const std::optional<QString> message = textOf(first.value(QStringLiteral("message")));
        const std::optional<QString> code =
            textOf(first.value(QStringLiteral("extensions")).toObject().value(QStringLiteral("code")));
        const bool hasMessage = message && !message->isEmpty();
        if (code == SessionExpiredException::expiredCode())
            throw SessionExpiredException(hasMessage ? *message : SessionExpiredException::defaultMessage());
        throw GraphqlException(hasMessage ? *message : QStringLiteral("Something went wrong."), code);
    }

    const QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isObject())
        co_return data.toObject();
    throw NetworkException(QStringLiteral("HTTP %1: no data").arg(answer.status));
}

} // namespace qv
