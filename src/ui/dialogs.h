#pragma once

#include <QFuture>
#include <QJSValue>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace qv {

// The yes/no dialog and the message bar, reachable from any screen. The window's DialogHost draws them;
// with no host the question is answered "no" and the message is dropped, so nothing waits forever.
// QML has the program's one as the singleton Dialogs and hands it to view models (`dialogs: Dialogs`);
// tests make their own and attach a host of their own.
class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Dialogs(QObject *parent = nullptr);
    static Dialogs *instance();
    static Dialogs *create(QQmlEngine *, QJSEngine *);
    ~Dialogs() override;

    // QML: Dialogs.confirm(title, message, confirmLabel, danger, function (ok) { ... })
    Q_INVOKABLE void confirm(const QString &title, const QString &message, const QString &confirmLabel,
                             bool danger = false, const QJSValue &done = QJSValue());
    // C++: co_await dialogs->ask(...)
    QFuture<bool> ask(const QString &title, const QString &message, const QString &confirmLabel,
                      bool danger = false);
    Q_INVOKABLE void toast(const QString &text);
    // A message bar with one action, replacing the one on screen. A persistent bar stays until its action is
    // tapped, it is dismissed or another message replaces it; the action runs at most once.
    void message(const QString &text, const QString &actionLabel, std::function<void()> action,
                 int durationMs = 8000, bool persist = true);
    // The bar's action was tapped (QML); a replaced message's id does nothing.
    Q_INVOKABLE void act(int messageId);

    // For the host.
    Q_INVOKABLE void attachHost(QObject *host);
    Q_INVOKABLE void detachHost(QObject *host);
    Q_INVOKABLE void answer(int id, bool accepted);

signals:
    void confirmRequested(int id, const QString &title, const QString &message, const QString &confirmLabel,
                          bool danger);
    void toastRequested(const QString &text);
    void messageRequested(int id, const QString &text, const QString &actionLabel, int durationMs,
                          bool persist);

private:
    int open(const QString &title, const QString &message, const QString &confirmLabel, bool danger);
    void dropPending();

    struct Pending {
        QJSValue callback;
        std::shared_ptr<QPromise<bool>> promise;
    };
    QPointer<QObject> m_host;
    QMap<int, Pending> m_pending;
    int m_nextId = 1;
    int m_messageId = 0;
    std::function<void()> m_messageAction;
};

} // namespace qv
