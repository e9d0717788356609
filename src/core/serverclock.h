#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringView>
#include <optional>

namespace qv {

// The process-wide estimate of the server's clock: the local clock plus an offset learnt from the hub's
// "serverNow" values and, until the first of those, from the "date" headers of HTTP responses.
class ServerClock {
public:
    // A server time in ms since the epoch from the hub; 0 or less is ignored.
    static void noteMs(qint64 serverMs);
    // The "date" header of an HTTP response (empty when there was none); ignored once the hub has spoken.
    static void note(const QByteArray &dateHeader);

    static QDateTime now();
    static qint64 nowMs();
    static qint64 offsetMs();
    static bool hubClockSeen();

    // Back to the start: no offset, no hub time seen (tests).
    static void reset();

    // An HTTP date (IMF-fixdate, RFC 850 or asctime) in ms since the epoch; none when unreadable.
    static std::optional<qint64> parseHttpDate(QByteArrayView text);
};

} // namespace qv
