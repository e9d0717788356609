#pragma once

#include <QtGlobal>
#include <chrono>

namespace qv {

// What one client may send the HttpServer. Past a size limit the request is answered with 414, 431 or 413
// and the connection closes; a request that takes too long gets 408; an idle persistent connection is
// closed without a word; a WebSocket message over its limit closes the socket with 1009.
struct HttpLimits {
    qsizetype maxRequestLine = 8 * 1024;
    qsizetype maxHeaderBytes = 64 * 1024; // the request line and every header together
    int maxHeaderCount = 100;
    qint64 maxBody = 1024 * 1024;
    // From a request's first byte to its last; the time a handler takes to answer is not counted.
    std::chrono::milliseconds requestTimeout{30000};
    // A persistent connection with no request under way.
    std::chrono::milliseconds idleTimeout{120000};
    qint64 maxWebSocketMessage = 1024 * 1024;
};

} // namespace qv
