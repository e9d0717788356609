/*
 * Declares the auth client that SessionController can use through the AuthApi interface. Token and
 * logout requests go over HTTP with the stored config and time-outs, while the company calls use
 * the GraphQL client given to them. It keeps no session: tokens come in as arguments and go out as
 * results.
 */
#pragma once

#include "core/appconfig.h"
#include "authapi.h"
#include "tokenanswer.h"

#include <QPointer>
#include <chrono>

class QNetworkAccessManager;

namespace qv {

// AuthApi over the auth service's REST interface with JSON bodies.
class SupabaseAuthApi : public AuthApi {
public:
    static constexpr std::chrono::milliseconds TokenTimeout{30000};
    static constexpr std::chrono::milliseconds LogoutTimeout{10000};

    static QString companiesQuery();
    static QString setActiveCompanyMutation();

    // The time-outs can be replaced per instance; httpExchange sets no timer for a value of zero
    // or less.
    SupabaseAuthApi(QNetworkAccessManager *http, AppConfig config,
                    std::chrono::milliseconds tokenTimeout = TokenTimeout,
                    std::chrono::milliseconds logoutTimeout = LogoutTimeout);

    QCoro::Task<AuthSession> signIn(QString email, QString password) override;
    QCoro::Task<AuthSession> refresh(QString refreshToken) override;
    QCoro::Task<void> signOut(QString accessToken) override;
    QCoro::Task<QList<Company>> companies(GraphqlClient *graphql) override;
    QCoro::Task<void> setActiveCompany(GraphqlClient *graphql, QString companyId) override;

private:
    QCoro::Task<AuthSession> exchange(TokenGrant grant, QJsonObject body);

    // Not owned. It turns null when the manager is destroyed, and httpExchange then throws
    // NetworkException instead of using a dangling pointer.
    QPointer<QNetworkAccessManager> m_http;
    AppConfig m_config;
    std::chrono::milliseconds m_tokenTimeout;
    std::chrono::milliseconds m_logoutTimeout;
};

} // namespace qv
