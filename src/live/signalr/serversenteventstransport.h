#pragma once

#include "eventstreamreader.h"
#include "signalrtransport.h"

#include <QPointer>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace qv::signalr {

class HttpSendQueue;

// Receives over one long GET read as an event stream; sends by POST.
class ServerSentEventsTransport : public SignalrTransport {
    Q_OBJECT
public:
    ServerSentEventsTransport(QNetworkAccessManager *network, std::chrono::milliseconds requestTimeout,
                              QObject *parent);
    ~ServerSentEventsTransport() override;

    TransportType type() const override { return TransportType::ServerSentEvents; }
    void send(const QString &records, SendDone done) override;
    void stop() override;

protected:
    void open(const QUrl &url, const QString &accessToken) override;

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void dropStream();

    // The shared manager normally outlives the connection; a connection stopped while the program tears
    // down may find it gone.
    QPointer<QNetworkAccessManager> m_network;
    HttpSendQueue *m_sender;
    QPointer<QNetworkReply> m_stream;
    EventStreamReader m_reader;
};

} // namespace qv::signalr
