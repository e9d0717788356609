#pragma once

#include "httpexchange.h"
#include "jwtsigner.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace qv::demo {

class DemoWorld;
struct DemoAccount;
struct DemoOptions;

// The signed-in caller as an access token proves it.
struct Caller {
    QString userId;
    QString sessionId;
    QString companyId; // empty: no coaching
    QJsonObject claims;
};

// The stand-in for the hosted auth service: password and refresh grants, logout, and the checks of the
// access tokens it issued.
class AuthService {
public:
    AuthService(DemoWorld *world, const DemoOptions &options);

    HttpReply token(const HttpRequest &request);
    HttpReply logout(const HttpRequest &request);

    // The caller of a valid, unexpired access token whose session is still signed in.
    std::optional<Caller> verify(const QString &accessToken) const;

    static constexpr int maxFailures = 5;
    static constexpr qint64 failureWindowMs = 60 * 1000;

private:
    struct RefreshToken {
        QString userId;
        QString sessionId;
        bool used = false;
    };

    HttpReply issue(const DemoAccount &account, const QString &sessionId);
    HttpReply passwordGrant(const QJsonObject &body);
    HttpReply refreshGrant(const QJsonObject &body);
    bool rateLimited(const QString &key);
    void noteFailure(const QString &key);

    DemoWorld *m_world;
    QString m_apikey;
    int m_ttlSeconds;
    JwtSigner m_signer;
    QHash<QString, RefreshToken> m_refreshTokens;
    QSet<QString> m_signedOutSessions;
    QHash<QString, QList<qint64>> m_failures;
};

} // namespace qv::demo
