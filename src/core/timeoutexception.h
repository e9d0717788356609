#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace qv {

// A call that got no answer in time outside the HTTP clients (which raise NetworkException instead),
// such as a hub invocation.
class TimeoutException : public std::exception {
public:
    explicit TimeoutException(const QString &what) : m_what(what.toUtf8()) {}
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

} // namespace qv
