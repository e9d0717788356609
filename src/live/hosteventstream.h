#pragma once

#include "live/hostevent.h"

#include <QObject>

namespace qv {

// The broadcast stream of one hub client's events. Any number of listeners connect to `received`; an event
// is delivered one step of the event loop after it was added (never inside the step that added it), in the
// order added. An event added while nobody listens is lost, and a listener that has gone before the delivery
// does not get it.
class HostEventStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void add(const HostEvent &event);

signals:
    void received(const qv::HostEvent &event);
};

} // namespace qv
