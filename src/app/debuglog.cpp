/*
 * Sends Qt's log messages to standard output through one mutex-guarded throttle, which counts
 * lines per window, drops those past the limit and reports the number dropped when a later message
 * opens a new window.
 */
#include "app/debuglog.h"

#include "core/localclock.h"

#include <QMutex>
#include <QString>
#include <cstdio>

namespace qv {
namespace {

struct Throttle {
    QMutex mutex;
    int limit = 200;
    qint64 windowStart = 0;
    int written = 0;
    int dropped = 0;
};

Throttle &throttle()
{
    static Throttle t;
    return t;
}

void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    Throttle &t = throttle();
    QMutexLocker lock(&t.mutex);
    const qint64 now = LocalClock::nowMs();
    if (now - t.windowStart >= 1000) {
        // At limit 200, 250 messages in one window leave 50 to report here.
        if (t.dropped > 0)
            writeLine(QStringLiteral("(%1 log lines dropped)").arg(t.dropped).toUtf8());
        t.windowStart = now;
        t.written = 0;
        t.dropped = 0;
    }
    // A fatal message is written even past the limit, since Qt ends the program once the handler
    // returns.
    if (t.written >= t.limit && type != QtFatalMsg) {
        ++t.dropped;
        return;
    }
    ++t.written;
    QString text = message;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    writeLine(text.toUtf8());
}

} // namespace

void DebugLog::install()
{
    qInstallMessageHandler(handler);
}

void DebugLog::setLimitPerSecond(int limit)
{
    QMutexLocker lock(&throttle().mutex);
    throttle().limit = limit;
}

} // namespace qv
