#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace qv {

// The backend reported an error for an operation. The message is meant for the user as it is.
class GraphqlException : public std::exception {
public:
    explicit GraphqlException(QString message, std::optional<QString> code = std::nullopt);

    const QString &message() const { return m_message; }
    const std::optional<QString> &code() const { return m_code; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<QString> m_code;
    QByteArray m_what;
};

} // namespace qv
