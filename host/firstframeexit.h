#pragma once

#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <memory>

namespace qv::host {

// For start-up measurements only: with QV_EXIT_AFTER_FIRST_FRAME=<ms> in the environment, prints
// "first frame" on stdout when the first frame that shows the view's loaded root is on screen, and quits
// that many milliseconds later. Without the variable it does nothing.
class FirstFrameExit {
public:
    static void installFromEnvironment(QQuickView *view)
    {
        bool ok = false;
        const int delayMs = qEnvironmentVariableIntValue("QV_EXIT_AFTER_FIRST_FRAME", &ok);
        if (!ok || delayMs < 0)
            return;

        // A frame counts once it was synchronised after the root existed; with the threaded render loop
        // both signals come on the render thread while the GUI thread is blocked or busy elsewhere.
        struct State {
            std::atomic<bool> rootLoaded = false;
            std::atomic<bool> syncedWithRoot = false;
            std::atomic<bool> reported = false;
        };
        auto state = std::make_shared<State>();
        auto markLoaded = [state, view] {
            if (view->rootObject())
                state->rootLoaded = true;
        };
        markLoaded();
        QObject::connect(view, &QQuickView::statusChanged, view, markLoaded);
        QObject::connect(
            view, &QQuickWindow::beforeSynchronizing, view,
            [state] {
                if (state->rootLoaded)
                    state->syncedWithRoot = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            view, &QQuickWindow::frameSwapped, view,
            [state, delayMs] {
                if (!state->syncedWithRoot || state->reported.exchange(true))
                    return;
                std::fputs("first frame\n", stdout);
                std::fflush(stdout);
                QMetaObject::invokeMethod(
                    qGuiApp, [delayMs] { QTimer::singleShot(delayMs, qGuiApp, &QGuiApplication::quit); },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }
};

} // namespace qv::host
