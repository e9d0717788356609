/*
 * Plays the results show against a hand-moved clock and checks what is revealed, which sounds are
 * asked for and at which millisecond. Fixture wires the chain: the show asks the sound board, the
 * board asks RecordingAudio for players, and each player writes a timed line into Speakers. Tests
 * call start() and then runTo(), which steps the clock from one due step to the next, and compare
 * the recorded lines or the state() string. Two tests also let real time pass, to see that the
 * model's own timer fires when it should and stays quiet after a stop.
 */
#include "core/localclock.h"
#include "core/platform/audioplayerplugin.h"
#include "features/results/show/showsequencemodel.h"
#include "features/results/show/showtimeline.h"
#include "sound/audiosoundboard.h"
#include "support/manualclock.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using qv::AudioSoundBoard;
using qv::ManualClock;
using qv::ShowSequenceModel;
using qv::ShowTimeline;

namespace {

// The clock starts at a non-zero time, and recorded times have it subtracted, so expectations can
// be written as milliseconds into the show.
constexpr qint64 Start = 1'000'000;

// What the speakers were asked for, with the show's time: "900 play drumroll", "2000 stop whoosh".
struct Speakers {
    // Not owned, and null until the Fixture constructor sets it. note() dereferences it, so no
    // sound may be asked for before that.
    const ManualClock *clock = nullptr;
    QStringList events;
    void note(const QString &what) { events << QString::number(clock->nowMs() - Start) + ' ' + what; }
    QStringList played() const
    {
        QStringList out;
        // The spaces around the word make this match the action part of "900 play whoosh" and not
        // a sound's name.
        for (const QString &e : events)
            if (e.contains(QLatin1String(" play ")))
                out << e;
        return out;
    }
};

class RecordingAudio : public qv::AudioPlayerPlugin {
public:
    explicit RecordingAudio(Speakers &speakers) : m_speakers(speakers) {}
    std::unique_ptr<qv::AudioPlayer> createPlayer(const QString &id) override
    {
        // Dropping the three characters "qv-" leaves the bare name used in the expectations. The
        // player keeps a reference to the speakers, which must therefore outlive it.
        return std::make_unique<Player>(m_speakers, id.mid(3)); // "qv-whoosh"
    }

private:
    class Player : public qv::AudioPlayer {
    public:
        Player(Speakers &speakers, QString name) : m_speakers(speakers), m_name(std::move(name)) {}
        void setReleaseModeStop() override {}
        QCoro::Task<void> stop() override
        {
            m_speakers.note("stop " + m_name);
            co_return;
        }
        // The asset path is ignored; the name taken from the player's id identifies the sound. A
        // QCoro task starts running when called, so the line is noted at once, at the clock's
        // current time.
        QCoro::Task<void> playAsset(QString) override
        {
            m_speakers.note("play " + m_name);
            co_return;
        }

    private:
        Speakers &m_speakers;
        QString m_name;
    };
    Speakers &m_speakers;
};

// A sequence on a clock that stands still; run() moves the clock from step to step as the timer would.
struct Fixture {
    // Declaration order matters here: each member uses ones above it, and destruction runs in
    // reverse, so the show goes before the sound board and the board before the audio and the
    // speakers.
    ManualClock clock{Start};
    Speakers speakers;
    RecordingAudio audio{speakers};
    AudioSoundBoard sounds{[] { return false; }, &audio};
    // Held by pointer so that a test can destroy the show while the rest of the fixture lives on.
    std::unique_ptr<ShowSequenceModel> show = std::make_unique<ShowSequenceModel>();

    explicit Fixture(int entries)
    {
        speakers.clock = &clock;
        show->setEntryCount(entries);
        show->setSounds(&sounds);
    }
    // When the latest start() happened, counted from the fixture's start. nextStepAtMs() counts
    // from the start of the sequence, so runTo() adds this to get the due time.
    qint64 sequenceStart = 0;
    qint64 now() const { return clock.nowMs() - Start; }
    void start()
    {
        sequenceStart = now();
        show->start();
    }
    // Moves through each due step up to the time, counted from the fixture's start.
    void runTo(qint64 ms)
    {
        // Stopping the clock exactly on each due step gives every sound its own time. One jump to
        // the end would stamp them all with the same late moment.
        while (show->running() && sequenceStart + show->nextStepAtMs() <= ms) {
            clock.set(Start + sequenceStart + show->nextStepAtMs());
            show->advance();
        }
        // The last stretch up to ms usually holds no step, so this extra advance() also checks
        // that nothing happens early.
        clock.set(Start + ms);
        show->advance();
    }
    void runToEnd() { runTo(60'000); }
};

QString state(const ShowSequenceModel &s)
{
    return QStringLiteral("rows %1 places %2%3%4")
        .arg(s.revealedRows())
        .arg(s.revealedPlaces())
        .arg(s.confettiOn() ? " confetti" : "")
        .arg(s.done() ? " done" : "");
}

} // namespace

class TestResultsShow : public QObject {
    Q_OBJECT

private slots:
    // The times add up from a 900 ms lead-in. A lone winner ends at 5400 and each further podium
    // place adds 1200. The first rank row adds 1050 and each later one 650, so ten entries take
    // 7800 + 1050 + 6 * 650 = 12750.
    void lengthByLeaderboardSize_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("doneAt");
        QTest::addColumn<int>("sounds");
        QTest::newRow("nobody") << 0 << qint64(900) << 0;
        QTest::newRow("one") << 1 << qint64(5400) << 3;      // drum roll, fanfare, applause
        QTest::newRow("two") << 2 << qint64(6600) << 4;      // + a whoosh for second place
        QTest::newRow("three") << 3 << qint64(7800) << 5;    // + third place
        QTest::newRow("four") << 4 << qint64(8850) << 6;     // + one rank row
        QTest::newRow("ten") << 10 << qint64(12750) << 12;   // + seven rows
        QTest::newRow("forty") << 40 << qint64(12750) << 12; // rows stop at position 10
    }
    void lengthByLeaderboardSize()
    {
        QFETCH(int, entries);
        QFETCH(qint64, doneAt);
        QFETCH(int, sounds);
        Fixture f(entries);
        f.start();
        // One millisecond short must not be done and the exact time must be, which pins the length
        // from both sides. ShowTimeline's computed length has to agree with it.
        f.runTo(doneAt - 1);
        QVERIFY(!f.show->done());
        f.runTo(doneAt);
        QVERIFY(f.show->done());
        QVERIFY(!f.show->running());
        QCOMPARE(f.speakers.played().size(), sounds);
        QCOMPARE(ShowTimeline::lengthMs(ShowSequenceModel::rankRowsFor(entries),
                                        ShowSequenceModel::podiumPlacesFor(entries)),
                 doneAt);
    }

    void everyStepOfFourEntries()
    {
        Fixture f(4);
        f.start();
        QCOMPARE(state(*f.show), "rows 0 places 0");
        f.runToEnd();
        // One whoosh for the rank row, the drum roll, a whoosh each for third and second place,
        // then the winner's fanfare and the applause 700 ms later.
        const QStringList want{"900 play whoosh",  "1550 play drumroll", "4350 play whoosh",
                               "5550 play whoosh", "6750 play fanfare",  "7450 play applause"};
        QCOMPARE(f.speakers.played(), want);
        QCOMPARE(state(*f.show), "rows 1 places 3 confetti done");
    }

    void revealsInOrder()
    {
        Fixture f(3);
        f.start();
        // The drum roll began at 900, and the first place appears 2400 ms after it.
        f.runTo(3299);
        QCOMPARE(state(*f.show), "rows 0 places 0");
        f.runTo(3300);
        QCOMPARE(state(*f.show), "rows 0 places 1"); // third place
        f.runTo(4500);
        QCOMPARE(state(*f.show), "rows 0 places 2");
        f.runTo(5700);
        QCOMPARE(state(*f.show), "rows 0 places 3 confetti");
        QCOMPARE(f.speakers.played().constLast(), "5700 play fanfare");
    }

    void skip_data()
    {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("after");
        // Before the winner: the whole podium, no confetti; after the fanfare the confetti goes on.
        QTest::newRow("during the rows") << qint64(1000) << "rows 7 places 3 done";
        QTest::newRow("during the drum roll") << qint64(6000) << "rows 7 places 3 done";
        QTest::newRow("after the fanfare") << qint64(11000) << "rows 7 places 3 confetti done";
    }
    void skip()
    {
        QFETCH(qint64, at);
        QFETCH(QString, after);
        // Eleven entries give seven rank rows, positions 4 to 10, and the full 12750 ms show. The
        // winner comes 2100 ms before its end, at 10650, so the row at 11000 falls after the
        // fanfare and the other two before it.
        Fixture f(11);
        f.start();
        f.runTo(at);
        const qsizetype playedBefore = f.speakers.played().size();
        // Cleared so that what follows holds just the events skip() causes.
        f.speakers.events.clear();
        f.show->skip();
        QCOMPARE(state(*f.show), after);
        // Everything the show started is stopped, and nothing more plays.
        QVERIFY(!f.speakers.events.isEmpty());
        for (const QString &e : f.speakers.events)
            QVERIFY2(e.contains(" stop "), qPrintable(e));
        f.runToEnd();
        QVERIFY(f.speakers.played().isEmpty());
        // Guards against an empty pass: something must have played before the skip for the stops
        // to mean anything.
        QVERIFY(playedBefore > 0);
    }

    void playAgainStartsOver()
    {
        Fixture f(2);
        f.start();
        f.runToEnd();
        const QStringList first = f.speakers.played();
        const int generation = f.show->generation();
        f.speakers.events.clear();

        // The clock stands at 60 000 after runToEnd(), so the second round's times are shifted by
        // that much.
        const qint64 again = f.now();
        f.start();
        QCOMPARE(f.show->generation(), generation + 1);
        QCOMPARE(state(*f.show), "rows 0 places 0");
        QVERIFY(f.speakers.events.isEmpty()); // sounds still playing are not stopped
        f.runTo(again + 6600);
        QVERIFY(f.show->done());
        QStringList replayed;
        // Takes the shift off again, turning "60900 play drumroll" back into "900 play drumroll",
        // so both rounds can be compared as equal lists.
        for (const QString &e : f.speakers.played())
            replayed << QString::number(e.section(' ', 0, 0).toLongLong() - again) + ' ' + e.section(' ', 1);
        QCOMPARE(replayed, first);
    }

    void playAgainMidwayDropsTheOldSequence()
    {
        Fixture f(1);
        f.start();
        f.runTo(1000); // drum roll is playing
        f.start();
        f.speakers.events.clear();
        // The restarted sequence has its own 900 ms lead-in, so up to 1899 nothing may play.
        f.runTo(1000 + 899);
        QVERIFY(f.speakers.played().isEmpty()); // the first sequence's fanfare at 3300 never comes
        f.runTo(1000 + 5400);
        QCOMPARE(f.speakers.played(),
                 QStringList({"1900 play drumroll", "4300 play fanfare", "5000 play applause"}));
    }

    void closingDuringTheDrumRollLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stopped") << false;
        QTest::newRow("destroyed") << true;
    }
    void closingDuringTheDrumRollLeavesNothingBehind()
    {
        QFETCH(bool, destroy);
        Fixture f(3);
        f.start();
        f.runTo(1500);
        QCOMPARE(f.speakers.played(), QStringList{"900 play drumroll"});
        // Just before the next step, so its timer is due 20 ms of real time from now.
        f.runTo(f.sequenceStart + f.show->nextStepAtMs() - 20);
        if (destroy)
            f.show.reset();
        else
            f.show->stop();
        // Real time too: the timer, had it stayed armed, would fire well within the wait.
        f.clock.set(Start + 20'000);
        QTest::qWait(500);
        QCOMPARE(f.speakers.played(), QStringList{"900 play drumroll"});
        if (!destroy) {
            // Even a direct call after stop() must neither play nor finish the sequence.
            f.show->advance();
            QVERIFY(!f.show->done());
            QCOMPARE(f.speakers.played(), QStringList{"900 play drumroll"});
        }
    }

    void theTimerDrivesTheSequence()
    {
        // With the system clock, a show of nobody is done after its lead-in.
        ShowSequenceModel show;
        QSignalSpy changed(&show, &ShowSequenceModel::changed);
        // No entry count is set, so just the 900 ms lead-in has to pass. The check before the wait
        // holds because the event loop has not run yet.
        show.start();
        QVERIFY(!show.done());
        QTRY_VERIFY_WITH_TIMEOUT(show.done(), 3000);
    }
};

QTEST_GUILESS_MAIN(TestResultsShow)
#include "tst_resultsshow.moc"
