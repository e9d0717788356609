/*
 * Looks up query items and headers in a parsed request; the header helpers compare names without
 * regard to case, and the token and upgrade checks build on them.
 */
#include "httprequest.h"

namespace qv {

QString HttpRequest::queryValue(const QString &key) const
{
    return query().queryItemValue(key, QUrl::FullyDecoded);
}

bool HttpRequest::hasQueryItem(const QString &key) const
{
    return query().hasQueryItem(key);
}

QByteArray HttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString HttpRequest::bearerToken() const
{
    const QByteArray value = header("authorization").trimmed();
    static constexpr QByteArrayView scheme = "bearer ";
    // The scheme counts 7 characters with its space. "Bearer abc" yields "abc"; a bare "Bearer "
    // is trimmed to 6 and yields nothing.
    if (value.size() <= scheme.size() ||
        QByteArrayView(value).first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return {};
    return QString::fromUtf8(value.mid(scheme.size()).trimmed());
}

bool HttpRequest::isWebSocketUpgrade() const
{
    return header("upgrade").trimmed().compare("websocket", Qt::CaseInsensitive) == 0;
}

} // namespace qv
