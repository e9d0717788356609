#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace qv::demo {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One plain HTTP request as the demo routes see it.
struct HttpRequest {
    QByteArray method; // upper case
    QString path;      // decoded path
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const;
    // The token of an "authorization: Bearer ..." header, or empty.
    QString bearerToken() const;
};

// The answer to one request.
struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    HeaderList headers;

    static HttpReply json(int status, const QJsonObject &object);
    static HttpReply text(int status, const QByteArray &text);
    static HttpReply empty(int status);
};

} // namespace qv::demo
