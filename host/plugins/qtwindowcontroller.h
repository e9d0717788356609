#pragma once

#include "core/platform/windowcontrollerplugin.h"

#include <QPointer>
#include <QQuickView>
#include <QTimer>
#include <chrono>

namespace qv {
class ScreenInfoPlugin;
}

namespace qv::host {

// The window controller of the one Qt Quick window.
//
// A request to show the window takes effect once the view holds its first screen, so the first frame the
// desktop shows is that screen: an empty window shown earlier would hold up start-up while its own first
// frame is drawn (the GUI thread waits for the first frame of a newly exposed window). A first screen that
// takes longer than `showDeadline` (a keyring asking to be unlocked) does not keep the window hidden.
class QtWindowController : public WindowControllerPlugin {
public:
    static constexpr std::chrono::milliseconds DefaultShowDeadline{1500};

    QtWindowController(QQuickView *view, const ScreenInfoPlugin *screens,
                       std::chrono::milliseconds showDeadline = DefaultShowDeadline);

    void ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) override;
    QCoro::Task<void> show() override;
    QCoro::Task<void> focus() override;
    QCoro::Task<bool> isFullScreen() override;
    QCoro::Task<void> setFullScreen(bool fullScreen) override;

private:
    QQuickView *view() const;
    void showNow();

    QPointer<QQuickView> m_view;
    const ScreenInfoPlugin *m_screens;
    bool m_focusAsked = false;
    // The wait for the first screen, and its deadline.
    QMetaObject::Connection m_screenWait;
    QTimer m_deadline;
};

} // namespace qv::host
