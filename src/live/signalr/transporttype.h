#pragma once

#include <QFlags>
#include <QString>
#include <optional>

namespace qv::signalr {

// Values as the protocol's transport bit mask.
enum class TransportType { WebSockets = 0x1, ServerSentEvents = 0x2, LongPolling = 0x4 };
Q_DECLARE_FLAGS(TransportTypes, TransportType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TransportTypes)

inline constexpr TransportTypes AllTransports =
    TransportTypes(TransportType::WebSockets) | TransportType::ServerSentEvents | TransportType::LongPolling;

// The names used in negotiation: "WebSockets", "ServerSentEvents", "LongPolling".
QString transportName(TransportType type);
std::optional<TransportType> transportFromName(const QString &name);

} // namespace qv::signalr
