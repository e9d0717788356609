/*
 * Turns a caught failure into the one sentence a screen shows. The program's own error types are
 * told apart by their class; the text of anything else is searched for known markers. The pointer
 * overload unwraps what it holds and passes it to the reference overload.
 */
#include "messageof.h"

#include "graphqlexception.h"
#include "core/networkexception.h"
#include "core/timeoutexception.h"

#include <QRegularExpression>

namespace qv {

namespace {

QString notOnServer()
{
    return QStringLiteral(
        "Live tests are not on this server yet. Ask your admin to update Quorvant Study, then try again.");
}

// The text shown for a failure that is none of the program's own error types, usually from the hub.
QString _hubMessage(const QString &text)
{
    // \z: the marker's reason must run to the very end of the text, on its last line.
    static const QRegularExpression hubError(QStringLiteral("HubException: (.*)\\z"));
    const QRegularExpressionMatch match = hubError.match(text);
    if (match.hasMatch())
        return match.captured(1).trimmed();
    // Tested before the connection markers, so "WebSocket: 404" reads as a missing feature and not
    // as a lost connection.
    if (text.contains(QLatin1String("404")))
        return notOnServer();
    for (const char *marker : {"SocketException", "WebSocket", "Failed to", "connection"}) {
        if (text.contains(QLatin1String(marker)))
            return QStringLiteral("No connection to the live test server. Check the internet and try again.");
    }
    QString rest = text;
    const qsizetype at = rest.indexOf(QLatin1String("Exception: "));
    // 11 is the length of the marker: "Exception: Room full" becomes "Room full".
    if (at >= 0)
        rest.remove(at, 11);
    return rest;
}

} // namespace

QString messageOf(const std::exception &error)
{
    // SessionExpiredException derives from GraphqlException, so it also ends here and shows its
    // own message.
    if (const auto *graphql = dynamic_cast<const GraphqlException *>(&error)) {
        if (graphql->message().contains(QLatin1String("does not exist on the type")))
            return notOnServer();
        return graphql->message();
    }
    if (dynamic_cast<const NetworkException *>(&error))
        return QStringLiteral("No connection to the server. Check the internet and try again.");
    if (dynamic_cast<const TimeoutException *>(&error))
        return QStringLiteral("The server did not answer in time. Try again.");
    return _hubMessage(QString::fromUtf8(error.what()));
}

QString messageOf(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return messageOf(e);
    } catch (...) {
    }
    // Reached for a null pointer or a thrown value that is no std::exception; the text matches no
    // marker and comes back unchanged.
    return _hubMessage(QStringLiteral("Unknown error"));
}

} // namespace qv
