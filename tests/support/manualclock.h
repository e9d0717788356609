#pragma once

#include "core/localclock.h"

#include <QtGlobal>

namespace qv {

// A clock that stands still until moved; it stands in for the local clock while it lives.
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
