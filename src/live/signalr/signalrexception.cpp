/*
 * Builds the exception texts, also kept as UTF-8 so that what() converts nothing.
 */
#include "signalrexception.h"

namespace qv::signalr {

// m_message must stay declared before m_what, which is built from it after message was moved away.
SignalrException::SignalrException(QString message)
    : m_message(std::move(message)), m_what(m_message.toUtf8())
{
}

NegotiateException::NegotiateException(QString message, int statusCode)
    : SignalrException(std::move(message)), m_statusCode(statusCode)
{
}

} // namespace qv::signalr
