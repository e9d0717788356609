#pragma once

#include "auth/authsession.h"
#include "store/keyvaluestore.h"

#include <QCoroTask>
#include <optional>

namespace qv {

// The stored session at start-up, or nothing when none is stored or it is not a JSON object. An expired
// session is returned unchanged. It never fails and never logs an unreadable record (a bad entry stays in
// place until the next write replaces it). The store must outlive the returned task.
QCoro::Task<std::optional<AuthSession>> loadSession(KeyValueStore *store);

} // namespace qv
