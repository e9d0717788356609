#pragma once

#include <QCoroTask>

namespace qv {

// Asks the window controller; any failure counts as no.
QCoro::Task<bool> isFullScreen();

// Sets full screen to the opposite of what the window controller reports. A failure is written to the debug
// log as "Full screen: " and the error, and the window stays as it was.
QCoro::Task<void> toggleFullScreen();

} // namespace qv
