#pragma once

#include "auth/sessioncontroller.h"
#include "features/login/signinholds.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The sign-in screen's attempt: checks the two fields, signs in through the session controller, signs an
// account without a coaching out again, and words every failure. Lives as long as the screen; an attempt
// that ends after the screen has gone changes nothing on it. Services, handed in by the screen: session
// signs in and out, signInHolds keeps the routes from counting a session without a coaching meanwhile.
class LoginModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qv::SessionController *session READ session WRITE setSession NOTIFY servicesChanged)
    Q_PROPERTY(qv::SignInHolds *signInHolds READ signInHolds WRITE setSignInHolds NOTIFY servicesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The message under the form; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit LoginModel(QObject *parent = nullptr);

    SessionController *session() const { return m_session; }
    void setSession(SessionController *session);
    SignInHolds *signInHolds() const { return m_signInHolds; }
    void setSignInHolds(SignInHolds *holds);

    bool busy() const { return m_busy; }
    QString error() const { return m_error; }

    // The email is passed on as typed (the auth client trims it); the password exactly as typed.
    Q_INVOKABLE void signIn(const QString &email, const QString &password);

signals:
    void servicesChanged();
    void busyChanged();
    void errorChanged();

private:
    QCoro::Task<void> attempt(QString email, QString password);
    void setBusy(bool busy);
    void setError(const QString &error);

    QPointer<SessionController> m_session;
    QPointer<SignInHolds> m_signInHolds;
    bool m_busy = false;
    QString m_error;
};

} // namespace qv
