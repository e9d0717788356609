#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv::test {

// HS256 JSON Web Tokens for the test servers: issued on request and checked on every hub request, so that a
// client's token handling meets a real signature and expiry check. The same key and claims as the C# peer.
class TestTokens {
public:
    explicit TestTokens(QByteArray signingKey);

    struct Claims {
        QString user; // sub
        QString id;   // jti
        QString role;
        qint64 expiresAt = 0; // seconds since the epoch
    };

    QString issue(const QString &user, qint64 lifetimeSeconds, const QString &role, bool wrongKey) const;
    // The claims of a token we signed that has not expired; nothing otherwise.
    std::optional<Claims> verify(const QString &token) const;
    // The jti of a token, signed by anyone; empty when it is not a readable token.
    static QString idOf(const QString &token);

private:
    QByteArray m_key;
};

} // namespace qv::test
