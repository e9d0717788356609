#pragma once

#include "authsession.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

namespace qv {

class AuthApi;
class GraphqlClient;
class KeyValueStore;

// Owns the one current session (or none) and is its only writer. Every change is shown to observers at once
// and then written through to the store. Hands out valid access tokens, renewing them once for all callers.
class SessionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given out by the container")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY sessionChanged)
    // An empty session while signed out.
    Q_PROPERTY(qv::AuthSession session READ sessionOrEmpty NOTIFY sessionChanged)

public:
    // The GraphQL client is looked up when a switch of coaching needs it (it depends on this controller).
    using GraphqlSource = std::function<GraphqlClient *()>;

    // A token that expires within this span is renewed before it is handed out.
    static constexpr std::chrono::seconds RenewWithin{60};

    SessionController(AuthApi *authApi, KeyValueStore *store, std::optional<AuthSession> initial,
                      GraphqlSource graphql = {}, QObject *parent = nullptr);

    const std::optional<AuthSession> &session() const { return m_session; }
    bool signedIn() const { return m_session.has_value(); }
    AuthSession sessionOrEmpty() const { return m_session.value_or(AuthSession()); }

    // Errors of the auth client reach the caller; the state is then unchanged.
    QCoro::Task<void> signIn(QString email, QString password);
    // Signs out locally at once; the server's logout is started and not waited for.
    QCoro::Task<void> signOut();
    // The new session, or nothing when signed out (before or by a refused refresh). Single-flight.
    QCoro::Task<std::optional<AuthSession>> refresh();
    // The access token to send, renewed first when it expires within a minute; nothing when signed out.
    QCoro::Task<std::optional<QString>> validToken();
    QCoro::Task<void> switchCompany(QString companyId);

signals:
    void sessionChanged();

private:
    QCoro::Task<void> store(std::optional<AuthSession> session);
    QCoro::Task<void> runRefresh(std::shared_ptr<QPromise<std::optional<AuthSession>>> promise,
                                 QString refreshToken, quint64 generation);
    // Drops the refresh under way: its late result must not bring a replaced or ended session back.
    void startGeneration();

    AuthApi *m_authApi;
    KeyValueStore *m_store;
    GraphqlSource m_graphql;
    std::optional<AuthSession> m_session;
    std::optional<QFuture<std::optional<AuthSession>>> m_pendingRefresh;
    quint64 m_generation = 0;
};

} // namespace qv
