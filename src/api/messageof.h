#pragma once

#include <QString>
#include <exception>

namespace qv {

// The one text a screen shows for a failure.
QString messageOf(const std::exception &error);
QString messageOf(const std::exception_ptr &error);

} // namespace qv
