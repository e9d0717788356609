/*
 * Posts a GraphQL operation as JSON and hands the answer to graphqlData, which returns the data or
 * throws. The token is requested anew for each call, before the request is built.
 */
#include "graphqlclient.h"

#include "graphqlanswer.h"
#include "core/httpexchange.h"
#include "core/networkexception.h"
#include "core/serverclock.h"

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
    // The token source may suspend, and this object may be destroyed meanwhile; the guard is
    // tested before any member is read again.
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
    // A mutation whose answer was lost may have run: it must not run again (a second run started, invitations
    // sent twice).
    const Resend resend =
        operation.trimmed().startsWith(QLatin1String("mutation")) ? Resend::Never : Resend::Allowed;
    const HttpAnswer answer = co_await httpExchange(m_http, request, verb, body, m_timeout, resend);

    // Noted before graphqlData, which may throw: an answer that reports an error still passes on
    // its date. No member is used after the exchange, so self needs no second test.
    ServerClock::note(answer.date);
    co_return graphqlData(answer);
}

} // namespace qv
