/*
 * Drives a countdown ring from a question's remaining time and the server clock. The repeating
 * timer does not count down itself: each timeout reads the time afresh, so late timeouts cannot
 * add up to drift. A new question or a change of the stopped flag restarts the cycle through
 * run(), and tick() plays the last seconds and ends the timer at zero.
 */
#include "features/run/timerringmodel.h"

#include "core/serverclock.h"
#include "sound/soundboard.h"
#include "ui/theme.h"

#include <algorithm>

namespace qv {

TimerRingModel::TimerRingModel(QObject *parent) : QObject(parent)
{
    m_ticker.setInterval(TickIntervalMs);
    connect(&m_ticker, &QTimer::timeout, this, &TimerRingModel::tick);
}

void TimerRingModel::setSounds(SoundBoard *sounds)
{
    if (m_sounds == sounds)
        return;
    m_sounds = sounds;
    emit soundsChanged();
}

QVariant TimerRingModel::question() const
{
    return m_question ? QVariant::fromValue(*m_question) : QVariant();
}

void TimerRingModel::setQuestion(const QVariant &question)
{
    // Any other value from QML, such as null or undefined, clears the question.
    if (question.metaType() == QMetaType::fromType<LiveQuestion>())
        setQuestion(std::optional<LiveQuestion>(question.value<LiveQuestion>()));
    else
        setQuestion(std::optional<LiveQuestion>());
}

void TimerRingModel::setQuestion(const std::optional<LiveQuestion> &question)
{
    // Two empty values also count as the same. An update under the same id keeps the timer and the
    // last ticked second, so that second is not played twice.
    const bool sameId =
        m_question.has_value() == question.has_value() && (!question || m_question->id == question->id);
    m_question = question;
    emit questionChanged();
    if (!sameId)
        run();
    else
        emit changed();
}

void TimerRingModel::setStopped(bool stopped)
{
    if (m_stopped == stopped)
        return;
    m_stopped = stopped;
    emit stoppedChanged();
    run();
}

qint64 TimerRingModel::remainingMs() const
{
    return m_question ? m_question->remainingMs(ServerClock::nowMs()) : 0;
}

int TimerRingModel::seconds() const
{
    const qint64 remaining = remainingMs();
    // Rounds up, so 0 shows only when the time is over: 1001 ms gives 2, 1000 and 1 give 1, 0
    // gives 0.
    return int((remaining + 999) / 1000);
}

qreal TimerRingModel::fraction() const
{
    if (!m_question || m_question->timeLimitMs <= 0)
        return 0;
    return std::clamp(qreal(remainingMs()) / qreal(m_question->timeLimitMs), 0.0, 1.0);
}

bool TimerRingModel::locked() const
{
    // Also true without a question, as the remaining time is then 0.
    return m_stopped || remainingMs() < 1;
}

QColor TimerRingModel::color() const
{
    if (locked())
        return Theme::stageMuted();
    return seconds() > LastSeconds ? Theme::aqua() : Theme::coral();
}

void TimerRingModel::run()
{
    m_ticker.stop();
    // No real second equals -1, so the new cycle can play whichever second it meets first.
    m_lastTicked = -1;
    if (!m_stopped && m_question) {
        m_ticker.start();
        // The first look at the time comes at once, so a question that opens in its last seconds ticks now.
        tick();
    }
    emit changed();
}

void TimerRingModel::tick()
{
    if (m_stopped)
        return;
    const qint64 remaining = remainingMs();
    const int secs = int((remaining + 999) / 1000);
    // A second counts as ticked only once it was played, so a board handed in after the first look still
    // hears the second it came in.
    if (secs >= 1 && secs <= LastSeconds && secs != m_lastTicked && m_sounds) {
        m_lastTicked = secs;
        m_sounds->fire(Sfx::Tick);
    }
    if (remaining < 1)
        m_ticker.stop();
    emit changed();
}

} // namespace qv
