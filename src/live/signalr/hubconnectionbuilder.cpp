/*
 * Collects the settings of a connection in one HubConnectionOptions value and makes connections
 * from it. Each setter overwrites its own field and returns the builder, so calls chain in any
 * order and the last one for a field counts. Nothing is checked here; build() passes the options
 * on as they stand.
 */
#include "hubconnectionbuilder.h"

#include "hubconnection.h"

namespace qv::signalr {

HubConnectionBuilder::HubConnectionBuilder(QUrl url, QNetworkAccessManager *network)
{
    m_options.url = std::move(url);
    m_options.network = network;
}

HubConnectionBuilder &HubConnectionBuilder::withAccessTokenSupplier(AccessTokenSupplier supplier)
{
    m_options.accessTokenSupplier = std::move(supplier);
    return *this;
}

HubConnectionBuilder &HubConnectionBuilder::withTransports(TransportTypes transports)
{
    m_options.transports = transports;
    return *this;
}

// Sets the optional even for an empty list: passing {} stores a list without waits, which differs
// from the unset value.
HubConnectionBuilder &HubConnectionBuilder::withAutomaticReconnect(QList<std::chrono::milliseconds> waits)
{
    m_options.reconnectWaits = std::move(waits);
    return *this;
}

HubConnectionBuilder &HubConnectionBuilder::withHandshakeTimeout(std::chrono::milliseconds timeout)
{
    m_options.handshakeTimeout = timeout;
    return *this;
}

HubConnectionBuilder &HubConnectionBuilder::withKeepAliveInterval(std::chrono::milliseconds interval)
{
    m_options.keepAliveInterval = interval;
    return *this;
}

HubConnectionBuilder &HubConnectionBuilder::withServerTimeout(std::chrono::milliseconds timeout)
{
    m_options.serverTimeout = timeout;
    return *this;
}

HubConnectionBuilder &HubConnectionBuilder::withRequestTimeout(std::chrono::milliseconds timeout)
{
    m_options.requestTimeout = timeout;
    return *this;
}

// The connection gets its own copy of the options, so the builder can be changed and used again
// without touching a connection already made.
HubConnection *HubConnectionBuilder::build(QObject *parent) const
{
    return new HubConnection(m_options, parent);
}

} // namespace qv::signalr
