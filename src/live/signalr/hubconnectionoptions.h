#pragma once

#include "transporttype.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv::signalr {

// Completes with the access token for the next connection attempt; an empty text sends none.
using AccessTokenSupplier = std::function<QCoro::Task<QString>()>;

// Everything a HubConnection is made with. The defaults are those of the official clients.
struct HubConnectionOptions {
    QUrl url;
    QNetworkAccessManager *network = nullptr; // shared, outlives the connection
    AccessTokenSupplier accessTokenSupplier;  // unset: no token
    TransportTypes transports = AllTransports;
    std::chrono::milliseconds handshakeTimeout{15000};
    std::chrono::milliseconds keepAliveInterval{15000};
    std::chrono::milliseconds serverTimeout{30000};
    std::chrono::milliseconds requestTimeout{100000}; // negotiation, opening a transport, sends and polls
    // Waits before each reconnection attempt; unset: a lost connection closes.
    std::optional<QList<std::chrono::milliseconds>> reconnectWaits;
};

} // namespace qv::signalr
