/*
 * Stores the cause first, then the UTF-8 text built from it, which what() points into.
 */
#include "networkexception.h"

namespace qv {

NetworkException::NetworkException(QString cause) : m_cause(std::move(cause)), m_what(toString().toUtf8()) {}

QString NetworkException::toString() const
{
    return QStringLiteral("Network error: ") + m_cause;
}

} // namespace qv
