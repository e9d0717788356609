#include "plugins/qtwindowcontroller.h"

#include "app/platform/platformerror.h"
#include "app/platform/screeninfoplugin.h"

namespace qv::host {

QtWindowController::QtWindowController(QWindow *window, const ScreenInfoPlugin *screens)
    : m_window(window), m_screens(screens)
{
}

QWindow *QtWindowController::window() const
{
    if (!m_window)
        throw PlatformError(QStringLiteral("the window is gone"));
    return m_window;
}

void QtWindowController::ensureInitialized() {}

QCoro::Task<void> QtWindowController::waitUntilReadyToShow(WindowOptions options)
{
    QWindow *w = window();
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
    window()->show();
    co_return;
}

QCoro::Task<void> QtWindowController::focus()
{
    window()->requestActivate();
    co_return;
}

QCoro::Task<bool> QtWindowController::isFullScreen()
{
    co_return window()->windowStates().testFlag(Qt::WindowFullScreen);
}

QCoro::Task<void> QtWindowController::setFullScreen(bool fullScreen)
{
    QWindow *w = window();
    if (fullScreen)
        w->showFullScreen();
    else
        w->showNormal();
    co_return;
}

} // namespace qv::host
