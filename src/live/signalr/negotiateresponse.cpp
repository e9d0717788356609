/*
 * Turns the JSON body of a negotiation answer into one of three outcomes, tested in this order: an
 * error, a redirect, or a connection with its id, token and transports. The first two return early
 * and leave the connection fields at their defaults, so a caller has to look at error and
 * isRedirect() before using those.
 */
#include "negotiateresponse.h"

#include "signalrexception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qv::signalr {

NegotiateResponse NegotiateResponse::fromJson(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // A JSON array parses without an error yet is no object; the message then uses its own text,
    // as the parser has none to give.
    if (!doc.isObject()) {
        throw SignalrException(QStringLiteral("Invalid negotiation response: %1")
                                   .arg(parseError.error != QJsonParseError::NoError
                                            ? parseError.errorString()
                                            : QStringLiteral("not a JSON object")));
    }
    const QJsonObject o = doc.object();
    NegotiateResponse r;
    if (o.contains(QLatin1String("error"))) {
        r.error = o.value(QLatin1String("error")).toString();
        return r;
    }
    if (o.contains(QLatin1String("ProtocolVersion"))) {
        throw SignalrException(QStringLiteral(
            "The server speaks the legacy SignalR protocol, which this client does not support."));
    }
    const QString url = o.value(QLatin1String("url")).toString();
    if (!url.isEmpty()) {
        r.url = QUrl(url);
        if (!r.url.isValid() ||
            (r.url.scheme() != QLatin1String("http") && r.url.scheme() != QLatin1String("https")))
            throw SignalrException(QStringLiteral("Invalid redirect URL in the negotiation response."));
        if (o.value(QLatin1String("accessToken")).isString())
            r.accessToken = o.value(QLatin1String("accessToken")).toString();
        return r;
    }
    r.negotiateVersion = o.value(QLatin1String("negotiateVersion")).toInt(0);
    r.connectionId = o.value(QLatin1String("connectionId")).toString();
    // A version 1 answer with connectionId "a" and connectionToken "b" yields "b"; without a
    // negotiateVersion the version is 0 and the result is "a". A version 1 answer lacking the
    // token does not fall back to the id and is rejected below.
    r.connectionToken =
        r.negotiateVersion >= 1 ? o.value(QLatin1String("connectionToken")).toString() : r.connectionId;
    if (r.connectionToken.isEmpty())
        throw SignalrException(QStringLiteral("Invalid negotiation response: no connection id."));
    for (const QJsonValue v : o.value(QLatin1String("availableTransports")).toArray()) {
        const QJsonObject t = v.toObject();
        Transport transport;
        transport.name = t.value(QLatin1String("transport")).toString();
        for (const QJsonValue f : t.value(QLatin1String("transferFormats")).toArray())
            transport.transferFormats << f.toString();
        r.availableTransports << transport;
    }
    return r;
}

} // namespace qv::signalr
