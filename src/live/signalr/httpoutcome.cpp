/*
 * Copies what matters from a finished network reply into a plain value that outlives it, delivered
 * through a callback or a future.
 */
#include "httpoutcome.h"

#include "core/oneshotbody.h"
#include "pendingresult.h"

namespace qv::signalr {

QString HttpOutcome::describe() const
{
    // A reply without an HTTP status reads as 0, so the network error text is used.
    if (status == 0)
        return errorString.isEmpty() ? QStringLiteral("No response from the server") : errorString;
    QString text = QString::fromUtf8(body).trimmed();
    // An empty body with the reason "Not Found" and status 404 gives "Not Found: Status code
    // '404'".
    if (text.isEmpty() || text.size() > 200)
        text = reason.isEmpty() ? QStringLiteral("HTTP error") : reason;
    return QStringLiteral("%1: Status code '%2'").arg(text).arg(status);
}

HttpOutcome HttpOutcome::read(QNetworkReply *reply)
{
    HttpOutcome r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.error = reply->error();
    r.errorString = OneShotBody::errorTextOf(*reply);
    if (reply->isOpen())
        r.body = reply->readAll();
    return r;
}

void HttpOutcome::whenFinished(QNetworkReply *reply, std::function<void(const HttpOutcome &)> done)
{
    // Connect before the reply finishes, since a signal already sent is not repeated.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        const HttpOutcome r = read(reply);
        reply->deleteLater();
        done(r);
    });
}

QFuture<HttpOutcome> HttpOutcome::future(QNetworkReply *reply)
{
    PendingResult<HttpOutcome> pending;
    whenFinished(reply, [pending](const HttpOutcome &r) { pending.resolve(r); });
    return pending.future();
}

} // namespace qv::signalr
