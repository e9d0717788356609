#pragma once

#include "heapruns.h"

#include <QObject>
#include <QString>
#include <functional>

class QQuickWindow;

namespace qv::bench {

// Swap-to-swap frame times of one window. Each swap is timed on the thread that made it (the GUI thread with
// the basic render loop, the render thread with the threaded one), and a new frame is asked for as soon as one
// is on screen, so an interval is what one frame of the scene costs, not how fast a signal crossed threads.
class FrameMeter : public QObject {
    Q_OBJECT
public:
    // Made before the window is first shown, to see its scene graph start.
    explicit FrameMeter(QQuickWindow *window);

    // Frames for `ms` after `warmUpMs`; `step` runs on the GUI thread before each frame is asked for, given
    // the time since the warm-up began.
    SceneFigures measure(int ms, const std::function<void(qint64 elapsedMs)> &step = {}, int warmUpMs = 300);

    // The graphics API with the GL renderer and version when it is OpenGL.
    QString renderer() const { return m_renderer; }
    // "basic" or "threaded", known after the first measured frame.
    QString renderLoop() const { return m_renderLoop; }

    // With QV_BENCH_SHOTS set to a folder, saves what the window shows there as <scene>.png, to see that a
    // scene shows what its name says.
    void saveShot(const QString &scene) const;

    // What the bench was built as (CMAKE_BUILD_TYPE).
    static QString buildType();
    // Tells what was measured with: build type, renderer and render loop, as notes of the bench's table.
    void noteSetting() const;

private:
    QQuickWindow *m_window;
    QString m_renderer;
    QString m_renderLoop;
};

} // namespace qv::bench
