/*
 * Keeps a copy of the window's full-screen state, which can only be asked for asynchronously. Each
 * request runs as a coroutine that nobody waits for and that ends in take(), the one place that
 * changes the copy and signals it. The object may be destroyed during a wait, so the QPointer is
 * checked after every co_await before it is used.
 */
#include "ui/stage/fullscreenstate.h"

#include "core/fullscreen.h"

#include <QCoroTask>
#include <QPointer>

namespace qv {

FullScreenState::FullScreenState(QObject *parent) : QObject(parent) {}

void FullScreenState::refresh()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures die with the temporary lambda at the first suspension.
    [](QPointer<FullScreenState> self) -> QCoro::Task<void> {
        const bool now = co_await isFullScreen();
        if (self)
            self->take(now);
    }(QPointer<FullScreenState>(this));
}

void FullScreenState::toggle()
{
    [](QPointer<FullScreenState> self) -> QCoro::Task<void> {
        co_await toggleFullScreen();
        if (!self)
            co_return;
        const bool now = co_await isFullScreen();
        if (self)
            self->take(now);
    }(QPointer<FullScreenState>(this));
}

void FullScreenState::setWanted(bool fullScreen)
{
    [](QPointer<FullScreenState> self, bool wanted) -> QCoro::Task<void> {
        const bool now = co_await isFullScreen();
        if (!self)
            co_return;
        // The controller can only toggle, so toggling without this comparison could switch to the
        // opposite of what was wanted.
        if (now != wanted) {
            co_await toggleFullScreen();
            if (!self)
                co_return;
            const bool after = co_await isFullScreen();
            if (self)
                self->take(after);
        } else {
            self->take(now);
        }
    }(QPointer<FullScreenState>(this), fullScreen);
}

void FullScreenState::take(bool fullScreen)
{
    // Keeps the signal to real changes.
    if (m_fullScreen == fullScreen)
        return;
    m_fullScreen = fullScreen;
    emit fullScreenChanged();
}

} // namespace qv
