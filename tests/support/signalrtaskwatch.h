#pragma once

#include "live/signalr/signalrexception.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <memory>

namespace qv {

// How a watched task ended. Tests wait on `done` (QTRY_*), so a task that never ends fails the test instead
// of hanging it.
struct SignalrTaskOutcome {
    bool done = false;
    QJsonValue value = QJsonValue::Undefined;
    QString error; // empty: succeeded
    // "hub", "closed", "negotiate", "signalr" or "other": the type of the failure
    QString kind;
    int statusCode = 0; // for "negotiate"

    bool succeeded() const { return done && kind.isEmpty(); }
};

std::shared_ptr<SignalrTaskOutcome> watchTask(QCoro::Task<QJsonValue> task);
std::shared_ptr<SignalrTaskOutcome> watchTask(QCoro::Task<void> task);

} // namespace qv
