#pragma once

#include "demoreply.h"
#include "httprequest.h"
#include "jwtsigner.h"

#include <QHash>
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

    HttpResponse token(const HttpRequest &request);
    HttpResponse logout(const HttpRequest &request);
    // The signed-in user of the bearer token.
    HttpResponse user(const HttpRequest &request);

    // The caller of a valid, unexpired access token whose session is still signed in.
    std::optional<Caller> verify(const QString &accessToken) const;

    // Refresh tokens and signed-out sessions held: used tokens and the tokens of signed-out sessions are
    // forgotten once no answer depends on them any more.
    qsizetype keptTokenCount() const { return m_refreshTokens.size() + m_signedOutSessions.size(); }

    static constexpr int maxFailures = 5;
    static constexpr qint64 failureWindowMs = 60 * 1000;

private:
    struct RefreshToken {
        QString userId;
        QString sessionId;
        qint64 usedAtMs = 0; // 0: not used yet
        QString replacedBy;  // the refresh token issued when this one was used
    };

    // A new access token for the sign-in, with the given refresh token or a new one.
    HttpResponse issue(const DemoAccount &account, const QString &sessionId, QString refresh = {});
    void revokeRefreshTokens(const QString &sessionId);
    HttpResponse passwordGrant(const QJsonObject &body, bool coded);
    HttpResponse refreshGrant(const QJsonObject &body, bool coded);
    bool rateLimited(const QString &key);
    void noteFailure(const QString &key);
    void prune();

    DemoWorld *m_world;
    QString m_apikey;
    int m_ttlSeconds;
    qint64 m_reuseIntervalMs;
    JwtSigner m_signer;
    QHash<QString, RefreshToken> m_refreshTokens;
    // Signed-out session ids, each until its last access token has expired.
    QHash<QString, qint64> m_signedOutSessions;
    qint64 m_nextPruneMs = 0;
    QHash<QString, QList<qint64>> m_failures;
};

} // namespace qv::demo
