#include "httpsendqueue.h"

#include "core/oneshotbody.h"
#include "httpoutcome.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qv::signalr {

HttpSendQueue::HttpSendQueue(QNetworkAccessManager *network, std::chrono::milliseconds timeout,
                             QObject *parent)
    : QObject(parent), m_network(network), m_timeout(timeout)
{
}

HttpSendQueue::~HttpSendQueue()
{
    abort();
}

void HttpSendQueue::setTarget(const QUrl &url, const QString &accessToken)
{
    m_url = url;
    m_accessToken = accessToken;
}

void HttpSendQueue::send(const QString &records, SignalrTransport::SendDone done)
{
    m_queued += records;
    m_queuedDone << std::move(done);
    if (!m_inFlight)
        flush();
}

void HttpSendQueue::abort()
{
    QList<SignalrTransport::SendDone> dropped = std::exchange(m_inFlightDone, {});
    dropped += std::exchange(m_queuedDone, {});
    m_queued.clear();
    // Without an application the program is ending and nobody waits any more.
    if (!dropped.isEmpty() && QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [dropped] {
                for (const auto &d : dropped) {
                    if (d)
                        d(QStringLiteral("The connection closed before the server confirmed the message."));
                }
            },
            Qt::QueuedConnection);
    }
    if (QNetworkReply *reply = m_inFlight) {
        m_inFlight = nullptr;
        // Only our own hand-over: the reply's other connections carry its abort (and its upload) to the
        // network thread, and cutting them leaves the request holding a connection slot for good.
        QObject::disconnect(reply, &QNetworkReply::finished, reply, nullptr);
        // A reply that already failed is only waiting to report it: aborting it again makes Qt complain.
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
}

void HttpSendQueue::flush()
{
    if (m_queued.isEmpty())
        return;
    if (!m_network) {
        m_queued.clear();
        for (const auto &d : std::exchange(m_queuedDone, {})) {
            if (d)
                d(QStringLiteral("The network is gone."));
        }
        return;
    }
    QNetworkRequest request(m_url);
    SignalrTransport::authorize(request, m_accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
    request.setTransferTimeout(int(m_timeout.count()));
    QNetworkReply *reply =
        OneShotBody::send(m_network, request, QByteArrayLiteral("POST"), m_queued.toUtf8());
    m_inFlight = reply;
    m_inFlightDone = std::exchange(m_queuedDone, {});
    m_queued.clear();
    QPointer<HttpSendQueue> self(this);
    HttpOutcome::whenFinished(reply, [self](const HttpOutcome &r) {
        if (!self)
            return;
        self->m_inFlight = nullptr;
        const auto done = std::exchange(self->m_inFlightDone, {});
        const QString error = r.isOk() ? QString() : r.describe();
        for (const auto &d : done) {
            if (d)
                d(error);
        }
        if (self)
            self->flush();
    });
}

} // namespace qv::signalr
