/*
 * Times a Qt Quick window from one buffer swap to the next while frames are asked for back to
 * back, and boils the gaps down to percentiles and processor time per frame. measure() ties each
 * swap to a request for the next frame, waits in an event loop through a warm-up and the measured
 * span, then works out the figures. Swaps may come from a render thread, so their times go through
 * a mutex-guarded block shared with the handler. The renderer is learnt when the scene graph
 * starts and the render loop during measure(), so noteSetting() belongs after a measurement.
 */
#include "framemeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <vector>

namespace qv::bench {

namespace {

// Needs ascending input. Rounds to the nearest entry instead of interpolating: with 10 entries and
// q = 0.95, 0.95 * 9 + 0.5 = 9.05 picks index 9. Empty input gives 0.
double at(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    const auto i = std::min(sorted.size() - 1, std::size_t(q * double(sorted.size() - 1) + 0.5));
    return sorted.at(i);
}

// User and system time of every thread of the process so far.
double processorMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

QString glString(QOpenGLFunctions *f, GLenum name)
{
    const auto *text = reinterpret_cast<const char *>(f->glGetString(name));
    return text ? QString::fromLatin1(text) : QString();
}

// Shared with the swap handler and the queued frame requests, which may outlive one measure() call.
struct Swaps {
    std::mutex lock;
    std::vector<qint64> times;
    bool recording = false;
    bool basicLoop = false;
    // Cleared on the GUI thread when the measurement ends: a frame request still queued then does nothing.
    bool active = true;
    QElapsedTimer clock;
};

} // namespace

FrameMeter::FrameMeter(QQuickWindow *window) : m_window(window)
{
    // The direct connection keeps the handler on the emitting thread; queued to this object's
    // thread, it could find no current GL context to ask.
    connect(
        window, &QQuickWindow::sceneGraphInitialized, this,
        [this] {
            // On the thread that renders, with its context current.
            const QSGRendererInterface *renderer = m_window->rendererInterface();
            if (renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL) {
                if (QOpenGLContext *context = QOpenGLContext::currentContext()) {
                    QOpenGLFunctions *f = context->functions();
                    m_renderer = QStringLiteral("OpenGL, %1, %2").arg(glString(f, GL_RENDERER), glString(f, GL_VERSION));
                    return;
                }
            }
            m_renderer = renderer && renderer->graphicsApi() == QSGRendererInterface::Software
                             ? QStringLiteral("software")
                             : QStringLiteral("graphics API %1").arg(renderer ? int(renderer->graphicsApi()) : -1);
        },
        Qt::DirectConnection);
}

SceneFigures FrameMeter::measure(int ms, const std::function<void(qint64 elapsedMs)> &step, int warmUpMs)
{
    auto swaps = std::make_shared<Swaps>();
    QQuickWindow *window = m_window;
    swaps->clock.start();
    // Captures the shared block by value, so a request still queued after measure() returns finds
    // it alive and sees that it is no longer active.
    const auto askForFrame = [swaps, window, step] {
        if (!swaps->active)
            return;
        if (step)
            step(swaps->clock.elapsed());
        window->update();
    };
    const auto connection = connect(
        window, &QQuickWindow::frameSwapped, window,
        [swaps, window, askForFrame] {
            const qint64 now = swaps->clock.nsecsElapsed();
            const bool onGuiThread = QThread::currentThread() == window->thread();
            {
                const std::lock_guard guard(swaps->lock);
                if (swaps->recording)
                    swaps->times.push_back(now);
                swaps->basicLoop = onGuiThread;
            }
            if (onGuiThread)
                askForFrame();
            else
                QMetaObject::invokeMethod(window, askForFrame, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Starts the chain: from here each swap asks for the next frame, while an idle window might
    // not swap at all.
    askForFrame();
    // Waits in an event loop, not a polling one: a busy GUI thread would take the cores the software
    // rasterizer draws with.
    const auto runFor = [&](qint64 until) {
        QEventLoop loop;
        QTimer::singleShot(int(std::max<qint64>(0, until - swaps->clock.elapsed())), &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(warmUpMs);
    {
        const std::lock_guard guard(swaps->lock);
        swaps->recording = true;
    }
    // Read after the warm-up, so that the processor time covers the same span as the recorded
    // swaps.
    const double cpuFrom = processorMs();
    runFor(warmUpMs + ms);
    const double cpuTo = processorMs();
    disconnect(connection);
    swaps->active = false;
    // Copied under the lock, because a handler already running on the render thread can outlast
    // the disconnect.
    std::vector<qint64> times;
    {
        const std::lock_guard guard(swaps->lock);
        swaps->recording = false;
        times = swaps->times;
        m_renderLoop = swaps->basicLoop ? QStringLiteral("basic") : QStringLiteral("threaded");
    }
    std::vector<double> intervals;
    // Starts at 1 because n swaps bound n - 1 intervals; none or one leaves the list empty and all
    // figures 0.
    for (std::size_t i = 1; i < times.size(); ++i)
        intervals.push_back(double(times[i] - times[i - 1]) / 1e6);
    std::sort(intervals.begin(), intervals.end());
    const int frames = int(intervals.size());
    return {at(intervals, 0.5), at(intervals, 0.95), at(intervals, 0.99), frames,
            frames > 0 ? (cpuTo - cpuFrom) / frames : 0.0};
}

void FrameMeter::saveShot(const QString &scene) const
{
    const QString folder = qEnvironmentVariable("QV_BENCH_SHOTS");
    if (folder.isEmpty())
        return;
    QString file = scene;
    // Each run of other characters becomes one dash: "lobby, 1,000 of 1,200" is saved as
    // "lobby-1-000-of-1-200.png".
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    m_window->grabWindow().save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

QString FrameMeter::buildType()
{
    return QStringLiteral(QV_BENCH_BUILD_TYPE);
}

void FrameMeter::noteSetting() const
{
    HeapRuns::note("build type", buildType().isEmpty() ? QStringLiteral("(none)") : buildType());
    HeapRuns::note("renderer", m_renderer);
    HeapRuns::note("render loop", m_renderLoop);
    HeapRuns::note("window", QStringLiteral("%1x%2").arg(m_window->width()).arg(m_window->height()));
}

} // namespace qv::bench
