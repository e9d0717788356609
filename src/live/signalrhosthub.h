#pragma once

#include "live/livetesthosthub.h"
#include "live/signalr/pendingresult.h"
#include "live/signalr/transporttype.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

namespace signalr {
class HubConnection;
}

// How the hub connection is made; the defaults are the program's, tests shorten the timings or pin a transport.
struct HostHubOptions {
    // The transports the client may use, in the order the server offers them.
    signalr::TransportTypes transports = signalr::AllTransports;
    std::chrono::milliseconds keepAliveInterval{15000};
    std::chrono::milliseconds serverTimeout{30000};
    // Waits before the automatic reconnection attempts; after the last failed one the connection closes.
    QList<std::chrono::milliseconds> reconnectWaits{
        std::chrono::milliseconds(0),     std::chrono::milliseconds(1000),  std::chrono::milliseconds(2000),
        std::chrono::milliseconds(5000),  std::chrono::milliseconds(10000), std::chrono::milliseconds(10000),
        std::chrono::milliseconds(20000), std::chrono::milliseconds(30000)};
};

// LiveTestHostHub over a SignalR connection that is opened on demand and reconnects by itself.
// Hub messages become events; the server times they carry move ServerClock.
class SignalrHostHub : public QObject, public LiveTestHostHub {
    Q_OBJECT
public:
    // Completes with the access token for the next connection attempt, or none.
    using TokenSupplier = std::function<QCoro::Task<std::optional<QString>>()>;

    // The network manager is shared and must outlive every connection of this hub client, including one
    // that is still stopping after the hub client has gone.
    SignalrHostHub(QUrl hubUri, TokenSupplier tokenSupplier, QNetworkAccessManager *network,
                   HostHubOptions options = {}, QObject *parent = nullptr);
    ~SignalrHostHub() override;

    HostEventStream *events() override { return &m_events; }
    QCoro::Task<HostSnapshot> host(QString sessionId) override;
    QCoro::Task<void> showQuestion(QString sessionId, int index) override;
    QCoro::Task<void> lock(QString sessionId) override;
    QCoro::Task<void> reveal(QString sessionId) override;
    QCoro::Task<void> finish(QString sessionId) override;
    QCoro::Task<void> cancel(QString sessionId) override;
    QCoro::Task<void> pauseAuto(QString sessionId) override;
    QCoro::Task<void> resumeAuto(QString sessionId) override;
    QCoro::Task<void> disconnect() override;

    // The connection in use, or none.
    signalr::HubConnection *connection() const;

private:
    QCoro::Task<QPointer<signalr::HubConnection>> _connected();
    QCoro::Task<void> _call(QString method, QJsonArray arguments);
    signalr::HubConnection *buildConnection();
    void onMessage(const QString &name, const QJsonArray &arguments);

    QUrl m_hubUri;
    TokenSupplier m_tokenSupplier;
    QPointer<QNetworkAccessManager> m_network;
    HostHubOptions m_options;
    HostEventStream m_events;
    QPointer<signalr::HubConnection> m_connection;
    // Set while the current connection is starting, so that a second caller waits for that start.
    std::optional<signalr::PendingResult<void>> m_starting;
};

} // namespace qv
