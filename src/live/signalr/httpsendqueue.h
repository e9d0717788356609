#pragma once

#include "signalrtransport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace qv::signalr {

// Sends records by POST for the HTTP transports: one request at a time, in order; records queued while one is
// on its way go together in the next.
class HttpSendQueue : public QObject {
    Q_OBJECT
public:
    HttpSendQueue(QNetworkAccessManager *network, std::chrono::milliseconds timeout, QObject *parent);
    ~HttpSendQueue() override;

    void setTarget(const QUrl &url, const QString &accessToken);
    void send(const QString &records, SignalrTransport::SendDone done);
    // Drops what is queued or on its way; their callbacks are told so in a later step of the event loop
    // (the caller may be tearing the transport down).
    void abort();

private:
    void flush();

    // The shared manager normally outlives the connection; a connection stopped while the program tears
    // down may find it gone.
    QPointer<QNetworkAccessManager> m_network;
    std::chrono::milliseconds m_timeout;
    QUrl m_url;
    QString m_accessToken;
    QString m_queued;
    QList<SignalrTransport::SendDone> m_queuedDone;
    QPointer<QNetworkReply> m_inFlight;
    QList<SignalrTransport::SendDone> m_inFlightDone;
};

} // namespace qv::signalr
