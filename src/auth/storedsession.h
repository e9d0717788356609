#pragma once

#include "auth/authsession.h"

#include <QString>
#include <optional>

namespace qv {

// The session kept between runs, read back from its stored text. Never fails: text that is not a JSON
// object gives no session.
std::optional<AuthSession> sessionFromStoredText(const QString &text);

} // namespace qv
