/*
 * Keeps the current session and carries it through sign-in, sign-out, renewal and a switch of
 * coaching. Each change goes through store, which replaces m_session, signals it and then writes
 * the text. Callers that need a renewal at the same time share one future, m_pendingRefresh, and
 * so one request. m_generation tells which session a renewal was started for: startGeneration
 * raises it, and runRefresh compares it after its await before it changes anything.
 */
#include "sessioncontroller.h"

#include "authapi.h"
#include "store/keyvaluestore.h"
#include "core/networkexception.h"
#include "api/sessionexpiredexception.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>

namespace qv {

SessionController::SessionController(AuthApi *authApi, KeyValueStore *store,
                                     std::optional<AuthSession> initial, GraphqlSource graphql,
                                     QObject *parent)
    : QObject(parent), m_authApi(authApi), m_store(store), m_graphql(std::move(graphql)),
      m_session(std::move(initial))
{
}

void SessionController::startGeneration()
{
    ++m_generation;
    m_pendingRefresh.reset();
}

QCoro::Task<void> SessionController::store(std::optional<AuthSession> session)
{
    // Both lines run before the first suspension, so observers and the next caller see the new
    // session even while the write is still under way.
    m_session = session;
    emit sessionChanged();
    KeyValueStore *store = m_store;
    if (!store)
        co_return;
    // Arguments of a co_await are built first: g++ 12 mishandles temporaries inside the expression.
    const QString key = KeyValueStore::sessionKey();
    // Stays empty when signed out, so write is given no text at all rather than an empty string.
    std::optional<QString> text;
    if (session)
        text = QString::fromUtf8(session->toJsonText());
    co_await store->write(key, text);
}

QCoro::Task<void> SessionController::signIn(QString email, QString password)
{
    // The controller may be destroyed while the request is under way; the QPointer then reads null
    // and the answer is dropped. If the request throws, control leaves before startGeneration, so
    // the old session and its pending refresh stay.
    QPointer<SessionController> self(this);
    const AuthSession session = co_await m_authApi->signIn(email, password);
    if (!self)
        co_return;
    startGeneration();
    co_await store(session);
}

QCoro::Task<void> SessionController::signOut()
{
    QPointer<SessionController> self(this);
    // Copied before store clears m_session, because the logout call further down still needs the
    // old access token.
    const std::optional<AuthSession> previous = m_session;
    startGeneration();
    const std::optional<AuthSession> none;
    co_await store(none);
    if (!self || !previous)
        co_return;
    // Not awaited: signing out never waits for the auth service.
    m_authApi->signOut(previous->accessToken());
}

QCoro::Task<std::optional<AuthSession>> SessionController::refresh()
{
    if (!m_session)
        co_return std::nullopt;
    QFuture<std::optional<AuthSession>> pending;
    if (m_pendingRefresh) {
        pending = *m_pendingRefresh;
    } else {
        auto promise = std::make_shared<QPromise<std::optional<AuthSession>>>();
        promise->start();
        pending = promise->future();
        // Set before runRefresh starts: a run that finishes at once clears the field itself, and
        // setting it afterwards would leave a finished future for later callers to join. The local
        // copy keeps the future usable after that clearing.
        m_pendingRefresh = pending;
        // May finish at once (and clear m_pendingRefresh) when the request cannot even start.
        runRefresh(promise, m_session->refreshToken(), m_generation);
    }
    co_return co_await pending;
}

QCoro::Task<void> SessionController::runRefresh(std::shared_ptr<QPromise<std::optional<AuthSession>>> promise,
                                                QString refreshToken, quint64 generation)
{
    QPointer<SessionController> self(this);
    std::optional<AuthSession> renewed;
    // The outcome is only noted in the handlers, since co_await is not allowed inside a catch
    // block and a refusal has to await store.
    bool refused = false;
    std::exception_ptr failure;
    try {
        renewed = co_await m_authApi->refresh(refreshToken);
    } catch (const SessionExpiredException &) {
        refused = true;
    } catch (...) {
        failure = std::current_exception();
    }

    // Every waiter resumes from this promise, so it is finished on every path.
    auto complete = [promise](const std::optional<AuthSession> &result) {
        promise->addResult(result);
        promise->finish();
    };
    // With the controller gone there is no session to update, so waiters get the caught failure,
    // or "Signed out" when the request itself gave a result or a refusal.
    if (!self) {
        promise->setException(
            failure ? failure : std::make_exception_ptr(NetworkException(QStringLiteral("Signed out"))));
        promise->finish();
        co_return;
    }
    // Example: a refresh starts in generation 3 and the user signs out, which makes it 4; 3
    // differs from 4, so waiters get the present m_session, here none.
    if (generation != m_generation) {
        // Signed out or in again meanwhile: the late answer is dropped and the state stays as it is now.
        complete(m_session);
        co_return;
    }
    // Cleared only after the generation check: for a late answer the field may already hold the
    // future of a newer refresh.
    m_pendingRefresh.reset();
    if (failure) {
        promise->setException(failure);
        promise->finish();
        co_return;
    }
    if (refused) {
        // The refresh token is dead: sign out here only; a logout call could not succeed.
        startGeneration();
        const std::optional<AuthSession> none;
        co_await store(none);
        complete(std::nullopt);
        co_return;
    }
    co_await store(renewed);
    complete(renewed);
}

QCoro::Task<std::optional<QString>> SessionController::validToken()
{
    if (!m_session)
        co_return std::nullopt;
    // With a span of 60 seconds, a token with 59 seconds left is renewed, while one with exactly
    // 60 left is still handed out.
    if (!m_session->expiresWithin(RenewWithin))
        co_return m_session->accessToken();
    const std::optional<AuthSession> renewed = co_await refresh();
    if (!renewed)
        co_return std::nullopt;
    co_return renewed->accessToken();
}

QCoro::Task<void> SessionController::switchCompany(QString companyId)
{
    QPointer<SessionController> self(this);
    GraphqlClient *graphql = m_graphql ? m_graphql() : nullptr;
    co_await m_authApi->setActiveCompany(graphql, companyId);
    if (!self)
        co_return;
    // The company is part of the access token's claims, so a new token is requested once the
    // backend has accepted the switch. If setActiveCompany throws, this is not reached.
    co_await refresh();
}

} // namespace qv
