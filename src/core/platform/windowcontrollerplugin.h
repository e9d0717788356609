#pragma once

#include <QCoroTask>
#include <QSize>
#include <QString>

namespace qv {

struct WindowOptions {
    QSize size;
    QSize minimumSize;
    bool center = true;
    QString title;
};

// The one main window. Failures are thrown as PlatformError.
class WindowControllerPlugin {
public:
    virtual ~WindowControllerPlugin() = default;
    virtual void ensureInitialized() = 0;
    // Leaves full screen, restores a maximised or minimised window, then applies the options in order:
    // size, centring on the display holding the pointer, minimum size, title.
    virtual QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) = 0;
    virtual QCoro::Task<void> show() = 0;
    virtual QCoro::Task<void> focus() = 0;
    virtual QCoro::Task<bool> isFullScreen() = 0;
    virtual QCoro::Task<void> setFullScreen(bool fullScreen) = 0;
};

} // namespace qv
