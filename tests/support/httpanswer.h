#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkReply>
#include <QString>

namespace qv::test {

// What a server answered: the status, body, headers (names in lower case) and network error, with readers
// for a JSON or GraphQL body.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    // Waits for the reply (at most timeoutMs), reads it and lets it go.
    static HttpAnswer of(QNetworkReply *reply, int timeoutMs);

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonObject json() const;
    QJsonObject firstError() const;
    // The extensions.code of the first GraphQL error.
    QString errorCode() const;
    QJsonValue data(const QString &field) const;
};

} // namespace qv::test
