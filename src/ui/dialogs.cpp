/*
 * Passes questions and messages from any caller to the attached host and brings the answers back.
 * A question waits in m_pending under its id until it is answered, the host detaches or this
 * object is destroyed. Messages have ids of their own, and only the latest one can have an action
 * waiting.
 */
#include "ui/dialogs.h"

#include <QJSEngine>
#include <QTimer>
#include <utility>

namespace qv {

Dialogs::Dialogs(QObject *parent) : QObject(parent) {}

Dialogs::~Dialogs()
{
    // A promise destroyed unfinished would cancel its future; finishing it with false gives the
    // waiter a normal answer.
    for (auto &pending : m_pending) {
        if (pending.promise) {
            pending.promise->addResult(false);
            pending.promise->finish();
        }
    }
}

Dialogs *Dialogs::instance()
{
    static Dialogs *dialogs = new Dialogs;
    return dialogs;
}

Dialogs *Dialogs::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the singleton and delete it on shutdown, while
    // instance() went on returning the pointer.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

int Dialogs::open(const QString &title, const QString &message, const QString &confirmLabel, bool danger)
{
    const int id = m_nextId++;
    if (m_host) {
        emit confirmRequested(id, title, message, confirmLabel, danger);
    } else {
        // Answered later, like a dialog would be, so callers see one behaviour.
        QTimer::singleShot(0, this, [this, id] { answer(id, false); });
    }
    return id;
}

void Dialogs::confirm(const QString &title, const QString &message, const QString &confirmLabel, bool danger,
                      const QJSValue &done)
{
    // The entry must exist before open() emits, because a host may answer at once. With m_nextId
    // at 5, the entry goes under 5, then open() uses 5 and leaves 6. Nothing may take an id
    // between these steps.
    const int id = m_nextId;
    m_pending.insert(id, Pending{done, nullptr});
    open(title, message, confirmLabel, danger);
}

QFuture<bool> Dialogs::ask(const QString &title, const QString &message, const QString &confirmLabel,
                           bool danger)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const int id = m_nextId;
    m_pending.insert(id, Pending{QJSValue(), promise});
    open(title, message, confirmLabel, danger);
    // The local shared pointer keeps the promise alive even if it was answered, and its entry
    // erased, inside open().
    return promise->future();
}

void Dialogs::answer(int id, bool accepted)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // The entry is copied and erased before anyone is told, so a second answer to this id finds
    // nothing and a callback may open a new question.
    const Pending pending = *it;
    m_pending.erase(it);
    if (pending.promise) {
        pending.promise->addResult(accepted);
        pending.promise->finish();
    }
    if (pending.callback.isCallable())
        pending.callback.call({QJSValue(accepted)});
}

void Dialogs::toast(const QString &text)
{
    // A toast takes an id too, so a late tap on the bar it replaces no longer matches in act().
    ++m_messageId;
    m_messageAction = {};
    if (m_host)
        emit toastRequested(text);
}

void Dialogs::message(const QString &text, const QString &actionLabel, std::function<void()> action,
                      int durationMs, bool persist)
{
    // Also a plain toast replaces the bar, so the action of an older message is dropped here too.
    m_messageAction = std::move(action);
    // Action and id are both set before the signal, so the host may call act() from its handler.
    const int id = ++m_messageId;
    if (m_host)
        emit messageRequested(id, text, actionLabel, durationMs, persist);
}

void Dialogs::act(int messageId)
{
    if (messageId != m_messageId || !m_messageAction)
        return;
    // Emptying the member before the call makes a second tap do nothing, and keeps a new action
    // that this one sets by calling message().
    const std::function<void()> action = std::exchange(m_messageAction, {});
    action();
}

void Dialogs::attachHost(QObject *host)
{
    m_host = host;
}

void Dialogs::detachHost(QObject *host)
{
    // A host that has already been replaced may detach late without disconnecting its successor.
    if (m_host != host)
        return;
    m_host = nullptr;
    dropPending();
}

void Dialogs::dropPending()
{
    // The host's engine goes with it: its callbacks are dropped, C++ waiters hear "no".
    const auto pending = m_pending;
    // The map is emptied before the promises finish, so a question asked in response lands in the
    // new map and is not dropped with the old ones.
    m_pending.clear();
    for (const Pending &p : pending) {
        if (p.promise) {
            p.promise->addResult(false);
            p.promise->finish();
        }
    }
}

} // namespace qv
