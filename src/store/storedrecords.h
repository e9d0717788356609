#pragma once

#include "auth/authsession.h"
#include "store/appsettings.h"

#include <QString>
#include <optional>

namespace qv {

// The two records kept between runs, read back from their stored text. Neither fails: text that is not a
// JSON object gives no session and the default settings.
std::optional<AuthSession> sessionFromStoredText(const QString &text);
AppSettings settingsFromStoredText(const QString &text);

} // namespace qv
