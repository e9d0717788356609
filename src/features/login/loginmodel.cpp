#include "features/login/loginmodel.h"

#include "api/messageof.h"
#include "app/app.h"
#include "auth/authexception.h"
#include "auth/sessioncontroller.h"
#include "l10n/l10n.h"

#include <QPointer>

namespace qv {

LoginModel::LoginModel(QObject *parent) : QObject(parent) {}

void LoginModel::signIn(const QString &email, const QString &password)
{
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

QCoro::Task<void> LoginModel::attempt(QString email, QString password)
{
    QPointer<LoginModel> self(this);
    App *container = App::current();
    if (!container) {
        setBusy(false);
        co_return;
    }
    QPointer<SessionController> session = container->sessionController();
    // Keeps this screen in place while a session without a coaching briefly exists.
    App::SignInHold hold(container);
    QString message;
    try {
        co_await session->signIn(email, password);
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
