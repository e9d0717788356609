#pragma once

#include "app/platform/windowcontrollerplugin.h"

#include <QPointer>
#include <QWindow>

namespace qv {
class ScreenInfoPlugin;
}

namespace qv::host {

class QtWindowController : public WindowControllerPlugin {
public:
    QtWindowController(QWindow *window, const ScreenInfoPlugin *screens);

    void ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) override;
    QCoro::Task<void> show() override;
    QCoro::Task<void> focus() override;
    QCoro::Task<bool> isFullScreen() override;
    QCoro::Task<void> setFullScreen(bool fullScreen) override;

private:
    QWindow *window() const;

    QPointer<QWindow> m_window;
    const ScreenInfoPlugin *m_screens;
};

} // namespace qv::host
