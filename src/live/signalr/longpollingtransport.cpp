/*
 * Carries hub records over plain HTTP by keeping one GET outstanding: open() sends the first poll,
 * and onPollFinished() reads each answer, hands its text on and either polls again or ends the
 * transport. The first 200 also opens the transport; sends are refused before that. Sending goes
 * through its own queue, given the same URL and token. stop() ends both directions and then tells
 * the server with a DELETE.
 */
#include "longpollingtransport.h"

#include "core/oneshotbody.h"
#include "httpoutcome.h"
#include "httpsendqueue.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace qv::signalr {

namespace {
// The DELETE that ends the connection is a courtesy to the server: do not let a silent one hold up stop().
constexpr int DeleteTimeoutMs = 5000;
} // namespace

LongPollingTransport::LongPollingTransport(QNetworkAccessManager *network,
                                           std::chrono::milliseconds requestTimeout, QObject *parent)
    : SignalrTransport(parent), m_network(network), m_requestTimeout(requestTimeout),
      m_sender(new HttpSendQueue(network, requestTimeout, this))
{
}

LongPollingTransport::~LongPollingTransport()
{
    dropPoll();
}

void LongPollingTransport::open(const QUrl &url, const QString &accessToken)
{
    m_url = url;
    m_accessToken = accessToken;
    m_sender->setTarget(url, accessToken);
    poll();
}

void LongPollingTransport::poll()
{
    QUrl url = m_url;
    QUrlQuery query(url);
    // Defeats caches between here and the server.
    query.addQueryItem(QStringLiteral("_"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    // Only this copy gets the extra item; m_url stays as given, so the items do not pile up from
    // poll to poll and the DELETE uses the plain URL.
    url.setQuery(query);
    QNetworkRequest request(url);
    authorize(request, m_accessToken);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(int(m_requestTimeout.count()));
    if (!m_network) {
        // Reported in a later step because poll() also runs directly from open(), whose caller
        // should not see the transport end underneath it.
        finishLater(QStringLiteral("The network is gone."));
        return;
    }
    m_poll = OneShotBody::send(m_network, request, QByteArrayLiteral("GET"), QByteArray());
    connect(m_poll, &QNetworkReply::finished, this, &LongPollingTransport::onPollFinished);
}

void LongPollingTransport::dropPoll()
{
    if (QNetworkReply *reply = m_poll) {
        // Cleared and disconnected before abort(), which emits finished() at once and would
        // otherwise run onPollFinished() for a poll that was given up.
        m_poll = nullptr;
        reply->disconnect(this);
        // A reply that already failed is only waiting to report it: aborting it again makes Qt complain.
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
}

void LongPollingTransport::onPollFinished()
{
    QNetworkReply *reply = m_poll;
    if (!reply)
        return;
    m_poll = nullptr;
    const HttpOutcome r = HttpOutcome::read(reply);
    reply->deleteLater();
    // Until the transport is open, any status but 200 is a failure to connect, a 204 or a time-out
    // included; the milder handling further down applies only afterwards.
    if (!isOpen()) {
        if (r.status != 200) {
            finish(QStringLiteral("Long polling failed to connect: %1").arg(r.describe()));
            return;
        }
        markOpen();
    }
    if (r.status == 200) {
        if (!r.body.isEmpty()) {
            // A receiver may call stop() or delete this object while handling the text, so both
            // are checked before another poll is sent.
            QPointer<LongPollingTransport> self(this);
            emit received(QString::fromUtf8(r.body));
            if (!self || m_stopping)
                return;
        }
        poll();
        return;
    }
    if (r.status == 204) {
        m_sender->abort();
        finish(QString());
        return;
    }
    if (r.status == 0 && r.error == QNetworkReply::OperationCanceledError) {
        poll(); // our own request time-out: ask again
        return;
    }
    m_sender->abort();
    finish(r.describe());
}

void LongPollingTransport::send(const QString &records, SendDone done)
{
    if (!isOpen() || m_stopping) {
        if (done)
            done(QStringLiteral("Cannot send until the transport is connected."));
        return;
    }
    m_sender->send(records, std::move(done));
}

void LongPollingTransport::stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    dropPoll();
    m_sender->abort();
    // A transport that never opened sends no DELETE; finishLater() still makes the end arrive
    // after stop() has returned.
    if (!isOpen() || !m_network) {
        finishLater(QString());
        return;
    }
    QNetworkRequest request(m_url);
    authorize(request, m_accessToken);
    request.setTransferTimeout(DeleteTimeoutMs);
    QNetworkReply *reply = m_network->deleteResource(request);
    QPointer<LongPollingTransport> self(this);
    // 202 or 404 (already gone) are both fine; the connection is over either way.
    HttpOutcome::whenFinished(reply, [self](const HttpOutcome &) {
        if (self)
            self->finish(QString());
    });
}

} // namespace qv::signalr
