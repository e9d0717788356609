#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

// A failure reported by a platform service (keychain, audio device, window system).
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qv
