#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <utility>

namespace qv {

// One parsed HTTP/1.1 request as the loopback server received it.
struct HttpRequest {
    QByteArray method;                                // upper case as sent, e.g. "GET"
    QByteArray target;                                // request target as sent, e.g. "/hub?id=x"
    QUrl url;                                         // target parsed (path and query, no host)
    QList<std::pair<QByteArray, QByteArray>> headers; // in order, names as sent
    QByteArray body;
    QHostAddress peerAddress;
    quint16 peerPort = 0;

    QString path() const { return url.path(); }
    QUrlQuery query() const { return QUrlQuery(url); }
    QString queryValue(const QString &key) const; // fully decoded; empty when absent
    bool hasQueryItem(const QString &key) const;

    // First header of that name (compared without regard to case); empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;

    // The token of an "Authorization: Bearer <token>" header; empty when there is none.
    QString bearerToken() const;
    bool isWebSocketUpgrade() const;
};

} // namespace qv
