/*
 * Walks a list of timed steps with one single-shot timer: start builds the list and arms the timer
 * for the first step, advance applies the steps that are due and arms it again for the next. Due
 * times count from m_startMs on LocalClock, so a late timer delays a step without pushing back
 * those after it. A sequence is running while m_next lies inside m_steps; skip and stop empty the
 * list, which leaves advance and schedule nothing to do.
 */
#include "features/results/show/showsequencemodel.h"

#include "core/localclock.h"
#include "sound/soundboard.h"

#include <algorithm>

namespace qv {

ShowSequenceModel::ShowSequenceModel(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ShowSequenceModel::advance);
}

ShowSequenceModel::~ShowSequenceModel() = default;

void ShowSequenceModel::setEntryCount(int count)
{
    count = std::max(0, count);
    if (count == m_entryCount)
        return;
    m_entryCount = count;
    emit entryCountChanged();
}

void ShowSequenceModel::setSounds(SoundBoard *sounds)
{
    if (m_sounds == sounds)
        return;
    m_sounds = sounds;
    emit soundsChanged();
}

QObject *ShowSequenceModel::soundsObject() const
{
    return m_sounds;
}

void ShowSequenceModel::setSoundsObject(QObject *sounds)
{
    setSounds(qobject_cast<SoundBoard *>(sounds));
}

int ShowSequenceModel::rankRowsFor(int entryCount)
{
    // 12 entries leave 9, held to 7 rows; 2 entries leave -1, held to 0.
    return std::clamp(entryCount - MaxPodiumPlaces, 0, MaxRankRows);
}

int ShowSequenceModel::podiumPlacesFor(int entryCount)
{
    return std::clamp(entryCount, 0, MaxPodiumPlaces);
}

qint64 ShowSequenceModel::nextStepAtMs() const
{
    return running() ? m_steps.at(m_next).atMs : -1;
}

void ShowSequenceModel::start()
{
    ++m_generation;
    m_timer.stop();
    m_revealedRows = 0;
    m_revealedPlaces = 0;
    m_done = false;
    m_confettiOn = false;
    m_steps = ShowTimeline::steps(rankRowCount(), podiumPlaceCount());
    m_next = 0;
    m_startMs = LocalClock::nowMs();
    emit changed();
    schedule();
}

void ShowSequenceModel::skip()
{
    ++m_generation;
    m_timer.stop();
    m_steps.clear();
    m_next = 0;
    if (m_sounds)
        m_sounds->silence();
    m_revealedRows = rankRowCount();
    m_revealedPlaces = podiumPlaceCount();
    m_done = true;
    emit changed();
}

void ShowSequenceModel::stop()
{
    ++m_generation;
    m_timer.stop();
    m_steps.clear();
    m_next = 0;
}

void ShowSequenceModel::advance()
{
    // Steps are taken from the generation that scheduled them only: start, skip and stop replace the list.
    const int generation = m_generation;
    const qint64 elapsed = LocalClock::nowMs() - m_startMs;
    bool any = false;
    // A late wake-up catches up in one pass: with steps at 900 and 1550 ms and 1600 elapsed, both
    // are applied.
    while (running() && m_steps.at(m_next).atMs <= elapsed) {
        // Copied, since a call that replaces m_steps while the sound is played would leave a
        // reference dangling.
        const ShowStep step = m_steps.at(m_next++);
        if (step.revealedRows)
            m_revealedRows = *step.revealedRows;
        if (step.revealedPlaces)
            m_revealedPlaces = *step.revealedPlaces;
        if (step.confetti)
            m_confettiOn = true;
        if (step.done)
            m_done = true;
        any = true;
        // A sound is started after the state it belongs to, as the show draws it.
        if (step.sound)
            play(*step.sound);
        if (generation != m_generation)
            return;
    }
    if (any)
        emit changed();
    // A directly connected handler of changed may have restarted the show, and that start has
    // already armed the timer.
    if (generation == m_generation)
        schedule();
}

void ShowSequenceModel::schedule()
{
    if (!running())
        return;
    const qint64 wait = m_steps.at(m_next).atMs - (LocalClock::nowMs() - m_startMs);
    // An overdue step gives a negative wait, held to 0.
    m_timer.start(int(std::max<qint64>(0, wait)));
}

void ShowSequenceModel::play(Sfx effect)
{
    if (m_sounds)
        m_sounds->fire(effect);
}

} // namespace qv
