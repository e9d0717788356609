/*
 * Reads the time from a replaceable function kept in one static, and from the system clock while
 * that function is empty.
 */
#include "core/localclock.h"

namespace qv {
namespace {

LocalClock::Source &source()
{
    static LocalClock::Source s;
    return s;
}

} // namespace

qint64 LocalClock::nowMs()
{
    if (source())
        return source()();
    return QDateTime::currentMSecsSinceEpoch();
}

QDateTime LocalClock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs());
}

void LocalClock::setSource(Source s)
{
    source() = std::move(s);
}

} // namespace qv
