#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace qv {

// A refused sign-in; the message is shown under the sign-in form as it is.
class AuthException : public std::exception {
public:
    explicit AuthException(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace qv
