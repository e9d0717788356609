#pragma once

#include "store/appsettings.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace qv {

// A record read back from its stored text: the JSON object it holds, or none when it holds anything else.
std::optional<QJsonObject> storedObject(const QString &text);

// The settings read back from their stored text. Never fails: text that is not a JSON object gives the
// default settings.
AppSettings settingsFromStoredText(const QString &text);

} // namespace qv
