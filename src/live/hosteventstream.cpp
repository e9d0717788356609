#include "live/hosteventstream.h"

#include <QMetaMethod>

namespace qv {

void HostEventStream::add(const HostEvent &event)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&HostEventStream::received)))
        return;
    // Queued calls on one thread run in the order they were posted, so events keep their order.
    QMetaObject::invokeMethod(
        this, [this, event] { emit received(event); }, Qt::QueuedConnection);
}

} // namespace qv
