#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <utility>

namespace qv {

// A complete HTTP response. Content-Length (and Connection) are written by the server.
struct HttpResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    HttpResponse withHeader(const QByteArray &name, const QByteArray &value) const;

    // Serialised object or array with Content-Type application/json.
    static HttpResponse json(const QJsonValue &value, int status = 200);
    static HttpResponse text(const QByteArray &body, int status = 200,
                             const QByteArray &contentType = "text/plain; charset=utf-8");
    static HttpResponse empty(int status);

    static QByteArray reasonPhrase(int status);
};

} // namespace qv
