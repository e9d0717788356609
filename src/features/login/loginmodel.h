#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The sign-in screen's attempt: checks the two fields, signs in through the session controller, signs an
// account without a coaching out again, and words every failure. Lives as long as the screen; an attempt
// that ends after the screen has gone changes nothing on it.
class LoginModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The message under the form; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit LoginModel(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    QString error() const { return m_error; }

    // The email is passed on as typed (the auth client trims it); the password exactly as typed.
    Q_INVOKABLE void signIn(const QString &email, const QString &password);

signals:
    void busyChanged();
    void errorChanged();

private:
    QCoro::Task<void> attempt(QString email, QString password);
    void setBusy(bool busy);
    void setError(const QString &error);

    bool m_busy = false;
    QString m_error;
};

} // namespace qv
