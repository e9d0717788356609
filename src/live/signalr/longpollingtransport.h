#pragma once

#include "signalrtransport.h"

#include <QPointer>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace qv::signalr {

class HttpSendQueue;

// Receives by repeated GETs that the server holds until it has records; sends by POST; ends with a DELETE.
class LongPollingTransport : public SignalrTransport {
    Q_OBJECT
public:
    LongPollingTransport(QNetworkAccessManager *network, std::chrono::milliseconds requestTimeout,
                         QObject *parent);
    ~LongPollingTransport() override;

    TransportType type() const override { return TransportType::LongPolling; }
    bool needsKeepAlive() const override { return false; }
    void send(const QString &records, SendDone done) override;
    void stop() override;

protected:
    void open(const QUrl &url, const QString &accessToken) override;

private:
    void poll();
    void onPollFinished();
    void dropPoll();

    // The shared manager normally outlives the connection; a connection stopped while the program tears
    // down may find it gone.
    QPointer<QNetworkAccessManager> m_network;
    std::chrono::milliseconds m_requestTimeout;
    HttpSendQueue *m_sender;
    QUrl m_url;
    QString m_accessToken;
    QPointer<QNetworkReply> m_poll;
    bool m_stopping = false;
};

} // namespace qv::signalr
