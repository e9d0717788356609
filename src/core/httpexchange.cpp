/*
 * Sends one HTTP request and waits for its answer under an optional time limit. A server that
 * answers gives an HttpAnswer even for an error status such as 404 or 500; judging it is left to
 * the caller. A missing client, a time-out and a reply without a status throw NetworkException.
 */
#include "httpexchange.h"

#include "networkexception.h"
#include "oneshotbody.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace qv {

namespace {

QString timeoutText(std::chrono::milliseconds timeout)
{
    // 30000 ms reads "30 seconds", while 1500 ms is no whole number of seconds and reads "1500
    // ms".
    if (timeout.count() % 1000 == 0)
        return QStringLiteral("The request timed out after %1 seconds").arg(timeout.count() / 1000);
    return QStringLiteral("The request timed out after %1 ms").arg(timeout.count());
}

} // namespace

QCoro::Task<HttpAnswer> httpExchange(QNetworkAccessManager *http, QNetworkRequest request, QByteArray verb,
                                     QByteArray body, std::chrono::milliseconds timeout, Resend resend)
{
    if (!http)
        throw NetworkException(QStringLiteral("No HTTP client"));
    // The reply is released with deleteLater because the coroutine can resume from one of the
    // reply's own signals, where deleting it directly is not allowed.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        resend == Resend::Never ? OneShotBody::send(http, request, verb, std::move(body))
                                : http->sendCustomRequest(request, verb, body),
        [](QNetworkReply *r) { r->deleteLater(); });

    // Qt reports a time-out and an abort alike (OperationCanceledError); the flag tells them apart.
    auto timedOut = std::make_shared<bool>(false);
    if (timeout.count() > 0) {
        // The reply is the timer's parent, so the timer goes away with it and cannot fire for a
        // later request.
        auto *timer = new QTimer(reply.get());
        timer->setSingleShot(true);
        QPointer<QNetworkReply> guard(reply.get());
        // The flag is set before the abort, since abort makes the reply finish and the waiting
        // coroutine may resume and read the flag within that call.
        QObject::connect(timer, &QTimer::timeout, reply.get(), [guard, timedOut] {
            *timedOut = true;
            if (guard)
                guard->abort();
        });
        timer->start(timeout);
    }

    co_await reply.get();

    if (*timedOut)
        throw NetworkException(timeoutText(timeout));
    // Without a status no HTTP answer arrived, for example when the host was not found, so the
    // reply's error text is thrown instead.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw NetworkException(OneShotBody::errorTextOf(*reply));

    HttpAnswer answer;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    answer.date = reply->rawHeader("date");
    co_return answer;
}

} // namespace qv
