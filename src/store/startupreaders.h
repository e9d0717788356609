#pragma once

#include "auth/authsession.h"
#include "store/appsettings.h"
#include "store/keyvaluestore.h"

#include <QCoroTask>
#include <optional>

namespace qv {

// Start-up readers: neither ever fails, and neither logs an unreadable record (a bad entry stays in place
// until the next write replaces it). The store must outlive the returned task.

// The stored session, or nothing when none is stored or it is not a JSON object. An expired session is
// returned unchanged.
QCoro::Task<std::optional<AuthSession>> loadSession(KeyValueStore *store);

// The stored settings, or the defaults when none are stored or the record is unreadable.
QCoro::Task<AppSettings> loadSettings(KeyValueStore *store);

} // namespace qv
