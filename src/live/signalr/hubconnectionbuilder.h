/*
 * Gathers connection options through chained calls, then hands a copy of them to a new
 * HubConnection. The chain works on a single builder object, whose options start from the defaults
 * of HubConnectionOptions.
 */
#pragma once

#include "hubconnectionoptions.h"

class QObject;

namespace qv::signalr {

class HubConnection;

// Fluent construction of a HubConnection:
//   HubConnectionBuilder(url, network).withAccessTokenSupplier(f).withAutomaticReconnect(waits).build(parent)
class HubConnectionBuilder {
public:
    HubConnectionBuilder(QUrl url, QNetworkAccessManager *network);

    // Like the other setters, returns a reference to this same builder, not a copy. A chain begun
    // on a temporary must reach build() in the same expression, because a stored reference would
    // dangle.
    HubConnectionBuilder &withAccessTokenSupplier(AccessTokenSupplier supplier);
    HubConnectionBuilder &withTransports(TransportTypes transports);
    HubConnectionBuilder &withAutomaticReconnect(QList<std::chrono::milliseconds> waits);
    HubConnectionBuilder &withHandshakeTimeout(std::chrono::milliseconds timeout);
    HubConnectionBuilder &withKeepAliveInterval(std::chrono::milliseconds interval);
    HubConnectionBuilder &withServerTimeout(std::chrono::milliseconds timeout);
    HubConnectionBuilder &withRequestTimeout(std::chrono::milliseconds timeout);

    // The reference shows later setter calls too and lives no longer than the builder.
    const HubConnectionOptions &options() const { return m_options; }
    // The caller owns the result unless parent is set.
    HubConnection *build(QObject *parent = nullptr) const;

private:
    HubConnectionOptions m_options;
};

} // namespace qv::signalr
