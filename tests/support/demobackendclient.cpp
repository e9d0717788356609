/*
 * Builds JSON requests against one base URL and waits for each answer through HttpAnswer::of. The
 * sign-in and GraphQL calls shape a body and headers and go through post(), while send() takes a
 * verb of the caller's choice. Both paths form the URL in request(), so the base URL must be set
 * first.
 */
#include "demobackendclient.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qv::test {

const QByteArray DemoBackendClient::apiKey = "qv_publishable_demo_key_0000000000000000000000";

QNetworkRequest DemoBackendClient::request(const QString &path, const HttpHeaders &headers) const
{
    QUrl url = m_base;
    // "/auth/v1/token?grant_type=password" becomes the path "/auth/v1/token" and the query
    // "grant_type=password". The path replaces one already in the base URL.
    const qsizetype q = path.indexOf(u'?');
    url.setPath(q < 0 ? path : path.left(q), QUrl::StrictMode);
    if (q >= 0)
        url.setQuery(path.mid(q + 1));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A later header of the same name replaces an earlier one, so callers can override the content
    // type, and graphql() callers its authorization.
    for (const auto &[k, v] : headers)
        request.setRawHeader(k, v);
    return request;
}

HttpAnswer DemoBackendClient::post(const QString &path, const QByteArray &body, const HttpHeaders &headers)
{
    return HttpAnswer::of(m_nam.post(request(path, headers), body), 10000);
}

HttpAnswer DemoBackendClient::send(const QByteArray &verb, const QString &path, const QByteArray &body,
                                   const HttpHeaders &headers)
{
    return HttpAnswer::of(m_nam.sendCustomRequest(request(path, headers), verb, body), 10000);
}

HttpAnswer DemoBackendClient::signIn(const QString &email, const QString &password, const QByteArray &key)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    return post(QStringLiteral("/auth/v1/token?grant_type=password"), body, {{"apikey", key}});
}

QString DemoBackendClient::accessToken(const QString &email, const QString &password)
{
    // A missing field reads as an empty string, so a refusal needs no branch here.
    return signIn(email, password).json().value(QStringLiteral("access_token")).toString();
}

HttpAnswer DemoBackendClient::graphql(const QString &token, const QString &query,
                                      const QJsonObject &variables, const HttpHeaders &moreHeaders)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("query"), query}, {QStringLiteral("variables"), variables}})
            .toJson(QJsonDocument::Compact);
    return post(QStringLiteral("/graphql"), body,
                HttpHeaders{{"authorization", "Bearer " + token.toLatin1()}} + moreHeaders);
}

} // namespace qv::test
