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

// Test helper: a clock that stands still until moved.
class ManualClock {
public:
    explicit ManualClock(qint64 startMs);
    ~ManualClock();
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    void advance(qint64 ms) { m_nowMs += ms; }
    void set(qint64 ms) { m_nowMs = ms; }
    qint64 nowMs() const { return m_nowMs; }

private:
    qint64 m_nowMs;
};

} // namespace qv
