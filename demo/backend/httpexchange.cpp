/*
 * Reads headers and bearer tokens from a request and builds JSON, plain text and empty replies.
 */
#include "httpexchange.h"

#include <QJsonDocument>

namespace qv::demo {

QByteArray HttpRequest::header(QByteArrayView name) const
{
    // The first match wins when a header is repeated.
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString HttpRequest::bearerToken() const
{
    const QByteArray value = header("authorization").trimmed();
    // The size test must come first, as first(7) needs seven bytes, the length of "Bearer " with
    // its space.
    if (value.size() < 7 || QByteArrayView(value).first(7).compare("Bearer ", Qt::CaseInsensitive) != 0)
        return {};
    return QString::fromLatin1(value.mid(7).trimmed());
}

HttpReply HttpReply::json(int status, const QJsonObject &object)
{
    return {status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

HttpReply HttpReply::text(int status, const QByteArray &text)
{
    return {status, "text/plain; charset=utf-8", text, {}};
}

HttpReply HttpReply::empty(int status)
{
    return {status, {}, {}, {}};
}

} // namespace qv::demo
