#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

// Thrown by a hub method handler to fail the invocation; the client receives
// "An unexpected error occurred invoking '<method>' on the server. HubException: <reason>".
// Any other exception gives the same text without the " HubException: ..." part.
class SignalrHubError : public std::runtime_error {
public:
    explicit SignalrHubError(const QString &reason)
        : std::runtime_error(reason.toStdString()), m_reason(reason)
    {
    }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace qv
