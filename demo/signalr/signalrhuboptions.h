#pragma once

#include <QFlags>
#include <QtGlobal>
#include <chrono>

namespace qv {

enum class SignalrTransport { WebSockets = 1, ServerSentEvents = 2, LongPolling = 4 };
Q_DECLARE_FLAGS(SignalrTransports, SignalrTransport)
Q_DECLARE_OPERATORS_FOR_FLAGS(SignalrTransports)

// Timings and limits of the hub; the defaults are those of a stock server. Tests shrink the timings.
struct SignalrHubOptions {
    SignalrTransports transports =
        SignalrTransport::WebSockets | SignalrTransport::ServerSentEvents | SignalrTransport::LongPolling;
    std::chrono::milliseconds keepAliveInterval{15000}; // server ping when nothing was sent for this long
    std::chrono::milliseconds clientTimeout{
        30000}; // after the client's first ping: lost after this long without a byte
    std::chrono::milliseconds handshakeTimeout{15000};
    std::chrono::milliseconds longPollTimeout{90000}; // an idle poll answers 200 empty after this long
    std::chrono::milliseconds disconnectTimeout{
        15000};                                   // long polling / negotiated but unused: gone after this
    qint64 maximumReceiveMessageSize = 32 * 1024; // one record; larger closes the connection with an error
};

} // namespace qv
