#pragma once

#include "api/hostsnapshot.h"
#include "live/hosteventstream.h"

#include <QCoroTask>
#include <QString>

namespace qv {

// The panel's connection to the live test hub for one run. Every operation takes the run's session id,
// opens the connection when there is none and completes when the hub has answered; it fails with the
// hub's error text, or when the connection cannot be made or closes first.
// A hub client may be destroyed while operations are under way: they then fail or complete in a later step
// without touching it.
class LiveTestHostHub {
public:
    virtual ~LiveTestHostHub() = default;

    // Lives as long as the hub client.
    virtual HostEventStream *events() = 0;
    // Joins the run as its host; the run's whole state.
    virtual QCoro::Task<HostSnapshot> host(QString sessionId) = 0;
    // index: 0-based.
    virtual QCoro::Task<void> showQuestion(QString sessionId, int index) = 0;
    virtual QCoro::Task<void> lock(QString sessionId) = 0;
    virtual QCoro::Task<void> reveal(QString sessionId) = 0;
    virtual QCoro::Task<void> finish(QString sessionId) = 0;
    virtual QCoro::Task<void> cancel(QString sessionId) = 0;
    virtual QCoro::Task<void> pauseAuto(QString sessionId) = 0;
    virtual QCoro::Task<void> resumeAuto(QString sessionId) = 0;
    // Completes when the connection, if any, has stopped. Reports no connection change.
    virtual QCoro::Task<void> disconnect() = 0;
};

} // namespace qv
