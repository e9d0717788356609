/*
 * Maps single transports to their negotiation names and back.
 */
#include "transporttype.h"

namespace qv::signalr {

QString transportName(TransportType type)
{
    switch (type) {
    case TransportType::WebSockets:
        return QStringLiteral("WebSockets");
    case TransportType::ServerSentEvents:
        return QStringLiteral("ServerSentEvents");
    case TransportType::LongPolling:
        return QStringLiteral("LongPolling");
    }
    // Reached only by a value that is not one of the three enumerators, such as a combined mask.
    return {};
}

std::optional<TransportType> transportFromName(const QString &name)
{
    // Searching through transportName() keeps both directions in step. The match is
    // case-sensitive: "websockets" gives nullopt.
    for (auto t : {TransportType::WebSockets, TransportType::ServerSentEvents, TransportType::LongPolling}) {
        if (name == transportName(t))
            return t;
    }
    return std::nullopt;
}

} // namespace qv::signalr
