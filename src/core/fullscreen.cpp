/*
 * Reads and flips the window's full-screen state through the platform's window controller. Both
 * functions look the controller up anew on each call and allow for there being none. A failed
 * query turns into false, while a failed toggle ends as a debug log line.
 */
#include "core/fullscreen.h"

#include "core/platform/platform.h"
#include "core/platform/platformerror.h"

#include <QDebug>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcWindow, "qv.window")
}

namespace qv {
namespace {

QString noWindow()
{
    return QStringLiteral("no window controller");
}

} // namespace

QCoro::Task<bool> isFullScreen()
{
    WindowControllerPlugin *window = Platform::windowController();
    if (!window)
        co_return false;
    try {
        // Awaited inside the try, so an exception from the controller is caught here and the
        // answer falls through to false.
        co_return co_await window->isFullScreen();
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<void> toggleFullScreen()
{
    QString error;
    try {
        WindowControllerPlugin *window = Platform::windowController();
        // Thrown so that a missing controller takes the same way to the log as a failing call.
        if (!window)
            throw PlatformError(noWindow());
        const bool full = co_await window->isFullScreen();
        co_await window->setFullScreen(!full);
    } catch (const PlatformError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (!error.isEmpty())
        qCDebug(lcWindow).noquote() << QStringLiteral("Full screen: ") + error;
}

} // namespace qv
