/*
 * Drives one QQuickView: waitUntilReadyToShow sizes, places and titles it without showing it, then
 * show reveals it at once or waits for its first screen. The view's status signal and a
 * single-shot deadline race to showNow, which ends both waits. No coroutine here suspends.
 */
#include "plugins/qtwindowcontroller.h"

#include "core/platform/platformerror.h"
#include "core/platform/screeninfoplugin.h"

namespace qv::host {

QtWindowController::QtWindowController(QQuickView *view, const ScreenInfoPlugin *screens,
                                       std::chrono::milliseconds showDeadline)
    : m_view(view), m_screens(screens)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(showDeadline);
    QObject::connect(&m_deadline, &QTimer::timeout, [this] { showNow(); });
}

QQuickView *QtWindowController::view() const
{
    if (!m_view)
        throw PlatformError(QStringLiteral("the window is gone"));
    return m_view;
}

void QtWindowController::ensureInitialized() {}

QCoro::Task<void> QtWindowController::waitUntilReadyToShow(WindowOptions options)
{
    QQuickView *w = view();
    // Always start as a normal window, whatever state it was left in.
    w->setWindowStates(Qt::WindowNoState);
    if (options.size.isValid())
        w->resize(options.size);
    if (options.center && m_screens) {
        const QList<DisplayInfo> displays = m_screens->displays();
        const QPoint pointer = m_screens->cursorPosition();
        const DisplayInfo *target = nullptr;
        for (const DisplayInfo &d : displays) {
            if (d.geometry.contains(pointer)) {
                target = &d;
                break;
            }
        }
        // With the pointer on no listed display, the primary one is used; without that either, the
        // position stays as it was.
        if (!target) {
            for (const DisplayInfo &d : displays) {
                if (d.primary) {
                    target = &d;
                    break;
                }
            }
        }
        if (target) {
            const QRect area = target->availableGeometry.isValid() ? target->availableGeometry : target->geometry;
            // A 800x600 window in a 1920x1040 area at (0, 0) has its centre moved to (959, 519),
            // so its top left lands at (560, 220).
            QRect frame(QPoint(0, 0), w->size());
            frame.moveCenter(area.center());
            w->setPosition(frame.topLeft());
        }
    }
    if (options.minimumSize.isValid())
        w->setMinimumSize(options.minimumSize);
    w->setTitle(options.title);
    co_return;
}

QCoro::Task<void> QtWindowController::show()
{
    QQuickView *v = view();
    if (v->rootObject() || v->isVisible()) {
        showNow();
        co_return;
    }
    // A wait is already running: connecting again would overwrite the only handle to the first
    // connection, and restarting the timer would postpone the deadline.
    if (m_deadline.isActive())
        co_return;
    // With the timer member as context, the connection ends with this controller, so the lambda
    // cannot outlive `this`.
    m_screenWait = QObject::connect(v, &QQuickView::statusChanged, &m_deadline, [this](QQuickView::Status s) {
        // Error passes too, so a failed load shows the window without waiting for the deadline.
        if (s != QQuickView::Loading && s != QQuickView::Null)
            showNow();
    });
    m_deadline.start();
    co_return;
}

QCoro::Task<void> QtWindowController::focus()
{
    QQuickView *v = view();
    if (v->isVisible())
        v->requestActivate();
    else
        m_focusAsked = true; // given when the window shows
    co_return;
}

void QtWindowController::showNow()
{
    m_deadline.stop();
    QObject::disconnect(m_screenWait);
    if (!m_view)
        return;
    m_view->show();
    // Reading and clearing in one step grants an early focus request once, not on later shows.
    if (std::exchange(m_focusAsked, false))
        m_view->requestActivate();
}

QCoro::Task<bool> QtWindowController::isFullScreen()
{
    co_return view()->windowStates().testFlag(Qt::WindowFullScreen);
}

QCoro::Task<void> QtWindowController::setFullScreen(bool fullScreen)
{
    QQuickView *w = view();
    if (fullScreen)
        w->showFullScreen();
    else
        w->showNormal();
    co_return;
}

} // namespace qv::host
