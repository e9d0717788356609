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

// Thrown by a hub method handler when the call is refused before the method itself runs, as the server's
// dispatcher refuses it; the client gets the dispatcher's text, with no detail:
// "Failed to invoke '<method>' due to an error on the server." for arguments that do not bind (a wrong count
// or kind), "Failed to invoke '<method>' because user is unauthorized" for a caller the method does not allow.
class SignalrHubCallRefused : public std::runtime_error {
public:
    enum class Reason { ArgumentsDoNotBind, Unauthorized };
    explicit SignalrHubCallRefused(Reason reason) : std::runtime_error("hub call refused"), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

} // namespace qv
