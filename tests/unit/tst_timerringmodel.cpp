/*
 * Checks the countdown ring: the seconds, colour and share it shows, when it locks, and which
 * seconds play a tick. Time stands still until a test advances the manual clock, and the ring is
 * then updated by calling tick(). The recording sound board reports each sound, and m_ticks
 * collects the second shown at that moment, so most expectations are lists of seconds. Clock,
 * board and ring are made anew for each test.
 */
#include "core/localclock.h"
#include "features/run/timerringmodel.h"
#include "core/serverclock.h"
#include "support/manualclock.h"
#include "support/recordingsoundboard.h"
#include "ui/theme.h"

#include <QTest>

using namespace qv;

namespace {

constexpr qint64 Start = 1'800'000'000'000;

// A negative inMs makes a question without a deadline, stored as 0. Zero is different: the
// deadline is Start itself, so the time is already up. For 5400 the deadline is 5.4 seconds after
// Start.
LiveQuestion questionDue(const QString &id, qint64 inMs, qint64 limitMs = 20'000)
{
    LiveQuestion q;
    q.id = id;
    q.timeLimitMs = limitMs;
    q.deadlineTs = inMs < 0 ? 0 : Start + inMs;
    return q;
}

} // namespace

class TestTimerRingModel : public QObject {
    Q_OBJECT

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<test::RecordingSoundBoard> m_sounds;
    std::unique_ptr<TimerRingModel> m_ring;
    // The second shown at each tick played.
    QList<int> m_ticks;

private slots:
    // The clock comes first, so that the ring never sees real time. The board is connected before
    // it is handed to the ring, so no tick can go unrecorded.
    void init()
    {
        // This state is static and would otherwise carry over from one test to the next.
        ServerClock::reset();
        m_clock = std::make_unique<ManualClock>(Start);
        m_sounds = std::make_unique<test::RecordingSoundBoard>();
        m_ring = std::make_unique<TimerRingModel>();
        m_ticks.clear();
        // Sender and receiver share a thread, so this runs inside the call that plays the sound.
        // The ring must therefore have updated its seconds before it plays. A failed QCOMPARE
        // leaves only the lambda, without recording the second.
        connect(m_sounds.get(), &test::RecordingSoundBoard::playing, this, [this](Sfx effect) {
            QCOMPARE(effect, Sfx::Tick);
            m_ticks.append(m_ring->seconds());
        });
        m_ring->setSounds(m_sounds.get());
    }
    void cleanup()
    {
        // The ring was given a plain pointer to the board, so it goes before the board, and the
        // clock goes last.
        m_ring.reset();
        m_sounds.reset();
        m_clock.reset();
    }

    void showsTheSecondsRoundedUpAndColoursTheLastFive_data()
    {
        QTest::addColumn<qint64>("leftMs");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("locked");
        // 5400 ms rounds up to 6, still outside the last five seconds. Exactly 5000 ms is 5 and
        // already coral.
        QTest::newRow("5 400 ms: 6 in aqua") << qint64(5400) << 6 << Theme::aqua() << false;
        QTest::newRow("5 000 ms: 5 in coral") << qint64(5000) << 5 << Theme::coral() << false;
        QTest::newRow("0.2 s shows 1") << qint64(200) << 1 << Theme::coral() << false;
        QTest::newRow("time up: the lock") << qint64(0) << 0 << Theme::stageMuted() << true;
        QTest::newRow("no deadline: the lock from the start") << qint64(-1) << 0 << Theme::stageMuted() << true;
    }
    void showsTheSecondsRoundedUpAndColoursTheLastFive()
    {
        QFETCH(qint64, leftMs);
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", leftMs)));
        QTEST(m_ring->seconds(), "seconds");
        QTEST(m_ring->color(), "color");
        QTEST(m_ring->locked(), "locked");
    }

    void fractionIsTheShareOfTheTimeLeft()
    {
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 5000, 20000)));
        // 5000 of 20000 ms is a quarter. The two cases below are the limits: a time limit of 0
        // gives 0 instead of a division by zero, and 50000 of 20000 ms, or 2.5, is held at 1.
        QCOMPARE(m_ring->fraction(), 0.25);
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q2", 5000, 0)));
        QCOMPARE(m_ring->fraction(), 0.0);
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q3", 50000, 20000)));
        QCOMPARE(m_ring->fraction(), 1.0);
    }

    // Starts at 6, which plays nothing, and runs past zero. Several updates fall within one
    // second, so the ring has to remember which second it has already played.
    void ticksOnceForEachOfTheLastFiveSecondsAndNeverAtZero()
    {
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 5400)));
        QVERIFY(m_ring->ticking());
        for (int step = 0; step < 40; ++step) {
            // The clock moves first, because tick() works from the time it finds. Forty intervals
            // must add up to more than the 5.4 seconds for the lock to be reached.
            m_clock->advance(TimerRingModel::TickIntervalMs);
            m_ring->tick();
        }
        QCOMPARE(m_ticks, (QList<int>{5, 4, 3, 2, 1}));
        QVERIFY(m_ring->locked());
        QVERIFY(!m_ring->ticking()); // time up: it stops by itself
    }

    void aQuestionStartingInItsLastSecondsTicksAtOnce()
    {
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 3000)));
        QCOMPARE(m_ticks, QList<int>{3});
    }

    void lockingEarlyStopsTheTickerAndShowsTheLock()
    {
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 4000)));
        m_ring->setStopped(true);
        QVERIFY(!m_ring->ticking());
        QVERIFY(m_ring->locked());
        QCOMPARE(m_ring->color(), Theme::stageMuted());
        // Without the stop, 3 seconds would now be left and a second tick would play.
        m_clock->advance(1000);
        m_ring->tick(); // a stray tick after the stop plays nothing
        QCOMPARE(m_ticks, QList<int>{4});
    }

    // Both questions start with 3 seconds left. The second played for q1 must be forgotten when q2
    // arrives, or q2 would begin in silence.
    void theNextQuestionRestartsItsTicksEvenAtTheSameSecond()
    {
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 3000)));
        m_ring->setStopped(true);
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q2", 3000)));
        m_ring->setStopped(false);
        QCOMPARE(m_ticks, (QList<int>{3, 3}));
        QVERIFY(m_ring->ticking());
    }

    void aBoardHandedInLaterPlaysTheSecondItCameIn()
    {
        // Without a board the 3 cannot be heard when the question starts, and it must not count as
        // played.
        m_ring->setSounds(nullptr);
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 3000)));
        m_ring->setSounds(m_sounds.get());
        m_clock->advance(TimerRingModel::TickIntervalMs);
        m_ring->tick();
        // Two intervals still lie within the same second, so the 3 may play only once after the
        // board is back.
        m_clock->advance(TimerRingModel::TickIntervalMs);
        m_ring->tick();
        QCOMPARE(m_ticks, QList<int>{3});
    }

    // The same id and deadline may be set again, for instance by a repeated state, without playing
    // the current second twice.
    void theSameQuestionAgainDoesNotRestart()
    {
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 3000)));
        m_ring->setQuestion(std::optional<LiveQuestion>(questionDue("q1", 3000)));
        QCOMPARE(m_ticks, QList<int>{3});
    }
};

QTEST_MAIN(TestTimerRingModel)
#include "tst_timerringmodel.moc"
