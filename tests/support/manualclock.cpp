/*
 * Makes LocalClock read m_nowMs, and clears that source on destruction.
 */
#include "manualclock.h"

namespace qv {

ManualClock::ManualClock(qint64 startMs) : m_nowMs(startMs)
{
    LocalClock::setSource([this] { return m_nowMs; });
}

ManualClock::~ManualClock()
{
    LocalClock::setSource({});
}

} // namespace qv
