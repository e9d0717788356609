#pragma once

#include "httpanswer.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>

class QNetworkRequest;

namespace qv::test {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Sends requests to the demo backend over loopback, as the program does, and waits for each answer.
class DemoBackendClient {
public:
    // The publishable key the demo backend is started with.
    static const QByteArray apiKey;

    void setBaseUrl(const QUrl &url) { m_base = url; }

    // A path may carry a query after '?'; both are sent as written.
    HttpAnswer post(const QString &path, const QByteArray &body, const HttpHeaders &headers = {});
    HttpAnswer send(const QByteArray &verb, const QString &path, const QByteArray &body,
                    const HttpHeaders &headers = {});

    HttpAnswer signIn(const QString &email, const QString &password, const QByteArray &key = apiKey);
    // Empty when the sign-in is refused.
    QString accessToken(const QString &email, const QString &password);
    HttpAnswer graphql(const QString &token, const QString &query, const QJsonObject &variables = {},
                       const HttpHeaders &moreHeaders = {});

private:
    QNetworkRequest request(const QString &path, const HttpHeaders &headers) const;

    QUrl m_base;
    QNetworkAccessManager m_nam;
};

} // namespace qv::test
