/*
 * Keeps the message both as text and as UTF-8 bytes.
 */
#include "graphqlexception.h"

namespace qv {

// m_what is made from the member, as the parameter has been moved from by then. This relies on
// m_message being declared before m_what.
GraphqlException::GraphqlException(QString message, std::optional<QString> code)
    : m_message(std::move(message)), m_code(std::move(code)), m_what(m_message.toUtf8())
{
}

} // namespace qv
