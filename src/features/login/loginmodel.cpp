/*
 * Runs one sign-in attempt at a time: signIn() checks the fields, raises busy, clears the old
 * error and starts the coroutine attempt(), which reports back through setError() and setBusy().
 * The model and the session controller are watched through guarded pointers, since either may be
 * destroyed while the coroutine waits.
 */
#include "features/login/loginmodel.h"

#include "api/messageof.h"
#include "auth/authexception.h"
#include "auth/sessioncontroller.h"
#include "features/login/signinholds.h"
#include "l10n/l10n.h"

#include <QPointer>

namespace qv {

LoginModel::LoginModel(QObject *parent) : QObject(parent) {}

void LoginModel::setSession(SessionController *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit servicesChanged();
}

void LoginModel::setSignInHolds(SignInHolds *holds)
{
    if (holds == m_signInHolds)
        return;
    m_signInHolds = holds;
    emit servicesChanged();
}

void LoginModel::signIn(const QString &email, const QString &password)
{
    // A second call while an attempt runs is dropped, so two attempts never share busy and error.
    if (m_busy)
        return;
    if (email.trimmed().isEmpty() || password.isEmpty()) {
        setError(l10n().enterEmailPassword());
        return;
    }
    setBusy(true);
    setError({});
    attempt(email, password);
}

// Both strings are taken by value because signIn() returns, and its references may end, while this
// coroutine is still suspended.
QCoro::Task<void> LoginModel::attempt(QString email, QString password)
{
    QPointer<LoginModel> self(this);
    QPointer<SessionController> session = m_session;
    if (!session) {
        setBusy(false);
        co_return;
    }
    // Keeps this screen in place while a session without a coaching briefly exists.
    const SignInHolds::Hold hold(m_signInHolds);
    QString message;
    try {
        co_await session->signIn(email, password);
        // The controller may have gone during the wait, so the guarded pointer is tested again
        // before use.
        if (session && session->session() && !session->session()->companyId()) {
            co_await session->signOut();
            message = l10n().noCoaching();
        }
    } catch (const AuthException &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = messageOf(e);
    } catch (...) {
        message = messageOf(std::current_exception());
    }
    // No member may be touched after a wait until this check has passed.
    if (!self)
        co_return;
    if (!message.isEmpty())
        setError(message);
    setBusy(false);
}

void LoginModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void LoginModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace qv
