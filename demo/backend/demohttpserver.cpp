/*
 * Offers each HTTP request to the raw handlers whose prefix matches, and otherwise converts it
 * with toRequest(), passes it to the one route handler and sends the reply. A raw handler that
 * returns true has taken over the request and its socket, and nothing more is written here.
 * Replies made here go out through write(), which adds the date, length and no-store headers.
 */
#include "demohttpserver.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLocale>
#include <QMetaEnum>

namespace qv::demo {

DemoHttpServer::DemoHttpServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{
}

void DemoHttpServer::mount(const QString &prefix, RawHandler handler)
{
    m_mounts.append({prefix, std::move(handler)});
}

HttpRequest DemoHttpServer::toRequest(const QHttpServerRequest &request)
{
    HttpRequest r;
    const auto methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    // The enum key Get becomes GET, the usual HTTP spelling.
    r.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    r.path = request.url().path(QUrl::FullyEncoded);
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    return r;
}

QByteArray DemoHttpServer::httpDate()
{
    return QLocale::c()
        .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

void DemoHttpServer::write(QHttpServerResponder &responder, const HttpReply &reply)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder.writeHeader("Date", httpDate());
    responder.writeHeader("Cache-Control", "no-store");
    if (!reply.contentType.isEmpty())
        responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto &[key, value] : reply.headers)
        responder.writeHeader(key, value);
    responder.writeBody(reply.body);
}

bool DemoHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    // Mounts are tried in the order they were added; one that returns false leaves the request to
    // the next match or the routes.
    for (const auto &[prefix, handler] : std::as_const(m_mounts)) {
        if (path.startsWith(prefix) && handler(request, socket))
            return true;
    }
    auto responder = makeResponder(request, socket);
    // A missing or unreadable length counts as 0, so the size of the body itself is checked too. A
    // body of exactly 1048576 bytes still passes.
    const qint64 declared = request.value("content-length").toLongLong();
    if (declared > maxBodyBytes || request.body().size() > maxBodyBytes) {
        write(responder,
              HttpReply::json(
                  413, {{QStringLiteral("message"),
                         QStringLiteral("Request body too large (limit %1 bytes).").arg(maxBodyBytes)}}));
        return true;
    }
    write(responder, m_handler(toRequest(request)));
    return true;
}

void DemoHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto responder = makeResponder(request, socket);
    write(responder, HttpReply::json(404, {{QStringLiteral("message"), QStringLiteral("Not found")}}));
}

} // namespace qv::demo
