#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qv {

// What the error pane shows for a failure. The failure is a text, or an object with `message` and
// `sessionExpired` (a loaded entry's error); only a `sessionExpired` of exactly true counts as expired. An
// expired sign-in says so in the catalogue's words and offers "Sign in", never the retry; any other failure
// (a lost connection, an error the backend reported) shows its own message and offers "Try again".
class ErrorLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Kind { None, SessionExpired, Other };
    Q_ENUM(Kind)

    explicit ErrorLook(QObject *parent = nullptr);

    Q_INVOKABLE static qv::ErrorLook::Kind kind(const QVariant &error);
    Q_INVOKABLE static QString message(const QVariant &error);
    Q_INVOKABLE static QString iconName(qv::ErrorLook::Kind kind);
    Q_INVOKABLE static QString actionText(qv::ErrorLook::Kind kind);
    Q_INVOKABLE static QString actionIconName(qv::ErrorLook::Kind kind);
};

} // namespace qv
