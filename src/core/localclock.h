#pragma once

#include <QDateTime>
#include <functional>

namespace qv {

// The one local clock of the program. Everything that reads "now" (expiry, the server clock, countdowns,
// timed sequences) asks here, so tests can move time.
class LocalClock {
public:
    using Source = std::function<qint64()>;

    static qint64 nowMs();
    static QDateTime now();

    // Replaces the clock (tests); an empty source restores the system clock.
    static void setSource(Source source);
};

} // namespace qv
