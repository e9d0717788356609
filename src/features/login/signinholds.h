#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Holds on the routes' sign-in. While one is held, a session without a coaching does not count as signed in,
// so the sign-in screen that stores and at once removes such a session stays in place to say why. The
// container owns the one of the program (QML: App.signInHolds) and follows `changed`.
class SignInHolds : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given out by the container")

public:
    // A hold for as long as it lives; it does nothing once the holds it was taken from are gone.
    class Hold {
    public:
        explicit Hold(SignInHolds *holds);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        QPointer<SignInHolds> m_holds;
    };

    using QObject::QObject;

    bool held() const { return m_count > 0; }

signals:
    // A hold was taken or let go.
    void changed();

private:
    int m_count = 0;
};

} // namespace qv
