/*
 * Turns the backend's auto info into a remaining time and a status line. Construction, new info,
 * activation and timer ticks while counting all lead to rebuild(), which reads the server clock
 * once and derives the text from the time it has just stored, so the two agree when changed() goes
 * out.
 */
#include "features/auto/autostatusmodel.h"

#include "l10n/l10n.h"
#include "core/serverclock.h"

#include <algorithm>

namespace qv {

AutoStatusModel::AutoStatusModel(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &AutoStatusModel::tick);
    rebuild();
}

void AutoStatusModel::setInfo(const AutoInfo &info)
{
    // Compared before the overwrite. An equal info still refreshes the countdown, but
    // infoChanged() stays silent.
    const bool same = info == m_info;
    m_info = info;
    rebuild();
    if (!same)
        emit infoChanged();
}

void AutoStatusModel::setActive(bool active)
{
    if (active == m_timer.isActive())
        return;
    if (active) {
        // The first tick comes only after a full interval, and the values may be old from the time
        // the timer stood still.
        rebuild();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    emit activeChanged();
}

bool AutoStatusModel::counting() const
{
    return !m_info.paused && m_info.next.has_value() && m_info.nextAt.has_value();
}

void AutoStatusModel::tick()
{
    if (counting())
        rebuild();
}

void AutoStatusModel::rebuild()
{
    m_remainingMs = remainingFor(m_info, ServerClock::nowMs());
    m_statusText = statusTextFor(m_info, m_remainingMs);
    emit changed();
}

qint64 AutoStatusModel::remainingFor(const AutoInfo &info, qint64 serverNowMs)
{
    if (info.paused || !info.next || !info.nextAt)
        return 0;
    return std::max<qint64>(0, *info.nextAt - serverNowMs);
}

QString AutoStatusModel::time(qint64 ms)
{
    const qint64 clamped = std::max<qint64>(0, ms);
    // Rounding up keeps zero for the moment the step is due: 1 ms gives 1 second, and 59001 ms
    // gives 60, shown as "1:00".
    const qint64 seconds = (clamped + 999) / 1000;
    if (seconds < 60)
        return l10n().secondsShort(int(seconds));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString AutoStatusModel::statusTextFor(const AutoInfo &info, qint64 remainingMs)
{
    const L10n &t = l10n();
    if (info.paused)
        return t.autoPaused();
    if (!info.next || !info.nextAt)
        return t.autoRunning();
    switch (*info.next) {
    case AutoStep::Start:
        // A start that is due switches to the waiting text; the other steps keep showing zero
        // seconds.
        return remainingMs > 0 ? t.autoStartIn(time(remainingMs)) : t.autoWaitingForStudent();
    case AutoStep::Reveal:
        return t.autoRevealIn(time(remainingMs));
    case AutoStep::Next:
        return t.autoNextIn(time(remainingMs));
    case AutoStep::Finish:
        return t.autoFinishIn(time(remainingMs));
    }
    return t.autoRunning();
}

} // namespace qv
