#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

namespace qv {

// The payload of a JSON Web Token as an object; the empty object when the token has no readable payload.
// The signature is not checked: the claims only decide what the program shows and offers.
QJsonObject decodeJwtClaims(const QString &token);

// The signed-in teacher: the two tokens, when the access token stops being valid, and what its payload says.
// Immutable; a refresh or a switch of coaching makes a new one.
class AuthSession {
    Q_GADGET
    QML_VALUE_TYPE(authSession)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    // Empty when the account has no active coaching.
    Q_PROPERTY(QString companyId READ companyIdText CONSTANT)
    Q_PROPERTY(bool hasCompany READ hasCompany CONSTANT)
    Q_PROPERTY(QStringList permissions READ permissionList CONSTANT)
    Q_PROPERTY(bool canRunLiveTests READ canRunLiveTests CONSTANT)
    Q_PROPERTY(QDateTime expiresAt READ expiresAt CONSTANT)

public:
    // An empty session (no tokens); "no session" is an empty std::optional<AuthSession>, not this.
    AuthSession() = default;

    // Without an expiry, the "exp" claim gives it, else one hour from now.
    static AuthSession fromTokens(const QString &accessToken, const QString &refreshToken,
                                  const std::optional<QDateTime> &expiresAt = std::nullopt);
    // From the auth service's token response: "access_token", "refresh_token", "expires_at".
    static AuthSession fromSupabase(const QJsonObject &response);
    // From the stored record (see toJson); never fails.
    static AuthSession fromJson(const QJsonObject &record);

    // The stored record: "accessToken", "refreshToken", "expiresAt" (local time, no zone).
    QJsonObject toJson() const;
    // The stored record as compact JSON text, keys in their fixed order.
    QByteArray toJsonText() const;

    QString accessToken() const { return m_accessToken; }
    QString refreshToken() const { return m_refreshToken; }
    QDateTime expiresAt() const { return m_expiresAt; }
    QJsonObject claims() const { return m_claims; }

    QString email() const;
    QString displayName() const;
    std::optional<QString> companyId() const;
    QSet<QString> permissions() const;
    bool canRunLiveTests() const;
    // True when now plus the span is strictly after the expiry.
    bool expiresWithin(std::chrono::milliseconds span) const;

    QString companyIdText() const { return companyId().value_or(QString()); }
    bool hasCompany() const { return companyId().has_value(); }
    // The permissions sorted, for display.
    QStringList permissionList() const;

    // The claims follow from the access token, so the three stored fields decide equality.
    friend bool operator==(const AuthSession &a, const AuthSession &b)
    {
        return a.m_accessToken == b.m_accessToken && a.m_refreshToken == b.m_refreshToken &&
               a.m_expiresAt == b.m_expiresAt;
    }

private:
    QString m_accessToken;
    QString m_refreshToken;
    QDateTime m_expiresAt;
    QJsonObject m_claims;
};

} // namespace qv
