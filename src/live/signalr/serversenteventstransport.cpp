/*
 * Keeps one GET request open and turns its body into received() signals, while outgoing records go
 * through a separate queue aimed at the same URL and token. A 200 status opens the transport, and
 * the end of the reply closes it. m_stream marks the live reply: it is cleared before the
 * transport closes, and the handlers do nothing once it is null.
 */
#include "serversenteventstransport.h"

#include "httpoutcome.h"
#include "httpsendqueue.h"
#include "messagelimit.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qv::signalr {

ServerSentEventsTransport::ServerSentEventsTransport(QNetworkAccessManager *network,
                                                     std::chrono::milliseconds requestTimeout,
                                                     QObject *parent)
    : SignalrTransport(parent), m_network(network), m_sender(new HttpSendQueue(network, requestTimeout, this))
{
}

ServerSentEventsTransport::~ServerSentEventsTransport()
{
    dropStream();
}

void ServerSentEventsTransport::open(const QUrl &url, const QString &accessToken)
{
    m_sender->setTarget(url, accessToken);
    QNetworkRequest request(url);
    authorize(request, accessToken);
    request.setRawHeader("Accept", "text/event-stream");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!m_network) {
        // Reported in a later step, so start() returns its future before that future fails.
        finishLater(QStringLiteral("The network is gone."));
        return;
    }
    m_stream = m_network->get(request);
    connect(m_stream, &QNetworkReply::metaDataChanged, this, &ServerSentEventsTransport::onMetaData);
    connect(m_stream, &QNetworkReply::readyRead, this, &ServerSentEventsTransport::onReadyRead);
    connect(m_stream, &QNetworkReply::finished, this, &ServerSentEventsTransport::onFinished);
}

void ServerSentEventsTransport::send(const QString &records, SendDone done)
{
    // The refusal reaches done before send() returns.
    if (!isOpen()) {
        if (done)
            done(QStringLiteral("Cannot send until the transport is connected."));
        return;
    }
    m_sender->send(records, std::move(done));
}

void ServerSentEventsTransport::stop()
{
    dropStream();
    m_sender->abort();
    finishLater(QString());
}

void ServerSentEventsTransport::dropStream()
{
    if (QNetworkReply *reply = m_stream) {
        m_stream = nullptr;
        // Disconnected before the abort, because abort() emits finished() at once and onFinished()
        // would report a close of its own.
        reply->disconnect(this);
        // A reply that already failed is only waiting to report it: aborting it again makes Qt complain.
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
}

void ServerSentEventsTransport::onMetaData()
{
    // The headers alone open the transport, so start() need not wait for a first event.
    if (m_stream && m_stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        markOpen();
}

void ServerSentEventsTransport::onReadyRead()
{
    if (!m_stream || m_stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return; // an error answer is read whole when it finishes
    // Does nothing if onMetaData() already opened the transport, but it must come before the first
    // received().
    markOpen();
    for (const QString &data : m_reader.feed(m_stream->readAll())) {
        emit received(data);
        if (!m_stream)
            return; // stopped from a handler
    }
    // Checked after the loop, so the events that feed() returned are delivered before the
    // transport closes with the error.
    if (m_reader.overflowed()) {
        dropStream();
        m_sender->abort();
        finish(QStringLiteral("The server sent an event longer than %1 MiB.").arg(MaxMessageMiB));
    }
}

void ServerSentEventsTransport::onFinished()
{
    QNetworkReply *reply = m_stream;
    if (!reply)
        return;
    m_stream = nullptr;
    const HttpOutcome r = HttpOutcome::read(reply);
    reply->deleteLater();
    m_sender->abort();
    // A 200 reply that ends after opening is a normal end with an empty error, unless the network
    // reported one. Any other status, or an end before opening, counts as a failed connect.
    if (!isOpen() || r.status != 200) {
        finish(QStringLiteral("EventSource failed to connect: %1").arg(r.describe()));
        return;
    }
    finish(r.error == QNetworkReply::NoError ? QString() : r.describe());
}

} // namespace qv::signalr
