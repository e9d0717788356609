#pragma once

#include "store/appsettings.h"
#include "store/keyvaluestore.h"

#include <QCoroTask>

namespace qv {

// Start-up reader: it never fails, and never logs an unreadable record (a bad entry stays in place until the
// next write replaces it). The store must outlive the returned task.

// The stored settings, or the defaults when none are stored or the record is unreadable.
QCoro::Task<AppSettings> loadSettings(KeyValueStore *store);

} // namespace qv
