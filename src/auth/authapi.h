#pragma once

#include "authsession.h"
#include "company.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace qv {

class GraphqlClient;

// The hosted auth service (sign-in, refresh, logout) and the two account operations of the backend. The
// account operations take the GraphQL client from the caller so this client never depends on the session.
class AuthApi {
public:
    virtual ~AuthApi() = default;

    // Raises AuthException for a refused sign-in, NetworkException for transport and server trouble.
    virtual QCoro::Task<AuthSession> signIn(QString email, QString password) = 0;
    // Raises SessionExpiredException when the auth service refuses the refresh token.
    virtual QCoro::Task<AuthSession> refresh(QString refreshToken) = 0;
    // Never fails.
    virtual QCoro::Task<void> signOut(QString accessToken) = 0;
    virtual QCoro::Task<QList<Company>> companies(GraphqlClient *graphql) = 0;
    virtual QCoro::Task<void> setActiveCompany(GraphqlClient *graphql, QString companyId) = 0;
};

} // namespace qv
