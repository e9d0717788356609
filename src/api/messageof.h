#pragma once

#include <QString>
#include <exception>

namespace qv {

// The one text a screen shows for a failure.
QString messageOf(const std::exception &error);
QString messageOf(const std::exception_ptr &error);

// The text shown for a failure that is none of the program's own error types, usually from the hub.
QString _hubMessage(const QString &text);

} // namespace qv
