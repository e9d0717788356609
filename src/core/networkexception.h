#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace qv {

// A request failed in transport or timed out, or the backend answered with something that is not a
// usable answer. The cause is kept as text: it is only ever shown in logs and never carries a secret.
class NetworkException : public std::exception {
public:
    explicit NetworkException(QString cause);

    const QString &cause() const { return m_cause; }
    // "Network error: " followed by the cause.
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_cause;
    QByteArray m_what;
};

} // namespace qv
