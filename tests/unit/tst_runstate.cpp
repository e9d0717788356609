/*
 * Checks how a RunState changes: by one event through RunState::apply(), by a whole snapshot
 * through RunState::fromSnapshot(), and by copyWith(). Both table tests take a start state, built
 * on stateIn(), and a function that turns it into the expected one. A row therefore names only the
 * fields that should change, and the final comparison holds the others to their old values. The
 * tests share no state, so they can run in any order.
 */
#include "live/runstate.h"
#include "support/testjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

using namespace qv;
using qv::test::jsonObject;

using Expect = std::function<RunState(RunState)>;
// Lets QTest keep an Expect in a data column, whose cells pass through Qt's meta-type system. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Expect)

namespace {

// The default total of 0 matters: a question event with it leaves the run's total at 10 in the
// rows below, whereas a total of 12 replaces it.
LiveQuestion question(int index, const QString &id, int total = 0)
{
    LiveQuestion q;
    q.index = index;
    q.id = id;
    q.total = total;
    return q;
}

RevealInfo reveal(const QString &questionId)
{
    // The fixed count of 2 matches the "correctCount" in the snapshot JSON further down, so the
    // helper serves both tables.
    RevealInfo r;
    r.questionId = questionId;
    r.correctCount = 2;
    return r;
}

FinishedInfo results(double average)
{
    FinishedInfo f;
    f.averagePercent = average;
    return f;
}

// A run in the given phase, showing question 3 ("q3") from the question phase on, with a command under way
// and an error waiting, so that every rule's effect on them shows.
RunState stateIn(RunPhase phase)
{
    RunState s = RunState::initial("s1", "Quiz", 10, 6);
    s.phase = phase;
    // With 6 invited and 5 joined the two numbers differ, so a rule that took one for the other
    // would fail.
    s.lobby.joined = 5;
    s.busy = true;
    s.error = "boom";
    // Finished and Cancelled get the question too. The count of 2 of 5 is there so that a reset to
    // 0 of 5 shows as a change.
    if (phase != RunPhase::Connecting && phase != RunPhase::Lobby) {
        s.question = question(3, "q3", 10);
        s.answered = AnsweredCount{2, 5};
    }
    if (phase == RunPhase::Revealed)
        s.reveal = reveal("q3");
    if (phase == RunPhase::Finished)
        s.finished = results(50);
    return s;
}

// For events that must be ignored. The result has to equal the input in full, with busy still true
// and the error still "boom".
const Expect unchanged = [](RunState s) { return s; };

} // namespace

class TstRunState : public QObject {
    Q_OBJECT
private slots:
    // Each row wraps its event in HostEvent and its lambda in Expect by hand, because QTest checks
    // a cell's type against its column and does not convert: a bare LockedEvent would be refused
    // at run time.
    void apply_data()
    {
        QTest::addColumn<RunState>("state");
        QTest::addColumn<HostEvent>("event");
        QTest::addColumn<Expect>("expect");

        const RunState lobby = stateIn(RunPhase::Lobby);
        const RunState open = stateIn(RunPhase::Question);
        const RunState locked = stateIn(RunPhase::Locked);
        const RunState revealed = stateIn(RunPhase::Revealed);
        const RunState finished = stateIn(RunPhase::Finished);
        const RunState cancelled = stateIn(RunPhase::Cancelled);

        // Losing the connection touches online alone: the phase stays Question and the command
        // stays under way.
        QTest::newRow("connection drops")
            << open << HostEvent(ConnectionEvent{false}) << Expect([](RunState s) {
                   s.online = false;
                   return s;
               });
        // Cancelling ends the command under way but keeps the error, while the results two rows
        // down clear both.
        QTest::newRow("cancelled") << open << HostEvent(CancelledEvent{}) << Expect([](RunState s) {
            s.phase = RunPhase::Cancelled;
            s.busy = false;
            return s;
        });
        AutoInfo autoInfo;
        autoInfo.paused = true;
        // The capture is by value because the function runs in apply(), after apply_data() has
        // returned and its locals are gone. The same goes for the other captures in both tables.
        QTest::newRow("auto") << lobby << HostEvent(AutoEvent{autoInfo}) << Expect([autoInfo](RunState s) {
            s.autoInfo = autoInfo;
            return s;
        });
        // Results are taken straight from Locked; no reveal has to come first.
        QTest::newRow("finished") << locked << HostEvent(FinishedEvent{results(80)})
                                  << Expect([](RunState s) {
                                         s.phase = RunPhase::Finished;
                                         s.finished = results(80);
                                         s.busy = false;
                                         s.error.reset();
                                         return s;
                                     });
        LobbyInfo joinedMore;
        joinedMore.invited = 6;
        joinedMore.joined = 6;
        // The lobby is replaced as a whole, and the command under way stays busy.
        QTest::newRow("lobby") << lobby << HostEvent(LobbyEvent{joinedMore})
                               << Expect([joinedMore](RunState s) {
                                      s.lobby = joinedMore;
                                      return s;
                                  });

        // The count starts at 0 of 5, where the 5 is the number joined and not the 6 invited. The
        // question's total of 12 replaces the run's 10.
        QTest::newRow("first question")
            << lobby << HostEvent(QuestionEvent{question(0, "q0", 12)}) << Expect([](RunState s) {
                   s.phase = RunPhase::Question;
                   s.question = question(0, "q0", 12);
                   s.total = 12;
                   s.answered = AnsweredCount{0, 5};
                   s.busy = false;
                   s.error.reset();
                   return s;
               });
        // The index decides: with question 3 on show, index 2 is late and dropped, while 3 and 4
        // in the next rows are taken.
        QTest::newRow("stale question") << open << HostEvent(QuestionEvent{question(2, "q2")}) << unchanged;
        // An equal index counts as a new showing, so the 2 answers fall back to 0 of 5. The
        // question is replaced whole and its own total becomes 0, but the run's total stays at 10.
        QTest::newRow("same question again resets the count")
            << open << HostEvent(QuestionEvent{question(3, "q3")}) << Expect([](RunState s) {
                   s.question = question(3, "q3");
                   s.answered = AnsweredCount{0, 5};
                   s.busy = false;
                   s.error.reset();
                   return s;
               });
        // If the reveal were not reset, the answer to q3 would remain in a state that shows q4.
        QTest::newRow("next question clears the reveal")
            << revealed << HostEvent(QuestionEvent{question(4, "q4")}) << Expect([](RunState s) {
                   s.phase = RunPhase::Question;
                   s.question = question(4, "q4");
                   s.answered = AnsweredCount{0, 5};
                   s.reveal.reset();
                   s.busy = false;
                   s.error.reset();
                   return s;
               });

        const AnsweredCount four{4, 5};
        const Expect takesCount = [four](RunState s) {
            s.answered = four;
            return s;
        };
        // Question and Locked take the new count, 4 instead of 2; Lobby and Revealed ignore it.
        // Answers reported after the lock therefore still count until the reveal.
        QTest::newRow("answered while open") << open << HostEvent(AnsweredEvent{four}) << takesCount;
        QTest::newRow("answered while locked") << locked << HostEvent(AnsweredEvent{four}) << takesCount;
        QTest::newRow("answered in the lobby") << lobby << HostEvent(AnsweredEvent{four}) << unchanged;
        QTest::newRow("answered after the reveal") << revealed << HostEvent(AnsweredEvent{four}) << unchanged;

        // A lock ends the command under way but keeps the waiting error, which a new question or a
        // reveal would clear.
        const Expect locks = [](RunState s) {
            s.phase = RunPhase::Locked;
            s.busy = false;
            return s;
        };
        QTest::newRow("lock without id") << open << HostEvent(LockedEvent{""}) << locks;
        QTest::newRow("lock of this question") << open << HostEvent(LockedEvent{"q3"}) << locks;
        // The lock names q2 while q3 is on show, so it must not close the current question.
        QTest::newRow("lock of another question") << open << HostEvent(LockedEvent{"q2"}) << unchanged;
        QTest::newRow("lock in the lobby") << lobby << HostEvent(LockedEvent{""}) << unchanged;
        // A repeated lock does not even clear busy.
        QTest::newRow("lock when already locked") << locked << HostEvent(LockedEvent{""}) << unchanged;
        // The phase is Question but there is no question, so the id in the event has nothing to
        // match and the lock is refused.
        RunState questionless = open;
        questionless.question.reset();
        QTest::newRow("lock naming a question with none shown")
            << questionless << HostEvent(LockedEvent{"q3"}) << unchanged;

        const Expect reveals = [](RunState s) {
            s.phase = RunPhase::Revealed;
            s.reveal = reveal("");
            s.busy = false;
            s.error.reset();
            return s;
        };
        // A reveal is accepted from Locked here and from Question in the next row, so a lock need
        // not come before it.
        QTest::newRow("reveal without id when locked")
            << locked << HostEvent(RevealedEvent{reveal("")}) << reveals;
        QTest::newRow("reveal of this question when open")
            << open << HostEvent(RevealedEvent{reveal("q3")}) << Expect([](RunState s) {
                   s.phase = RunPhase::Revealed;
                   s.reveal = reveal("q3");
                   s.busy = false;
                   s.error.reset();
                   return s;
               });
        // As with locks, the id must match: q2 is not on show, and the phase stays Locked.
        QTest::newRow("reveal of another question")
            << locked << HostEvent(RevealedEvent{reveal("q2")}) << unchanged;
        QTest::newRow("reveal in the lobby") << lobby << HostEvent(RevealedEvent{reveal("")}) << unchanged;
        // Once revealed, even the same question's reveal changes nothing, so its arrival does not
        // clear busy either.
        QTest::newRow("reveal again") << revealed << HostEvent(RevealedEvent{reveal("q3")}) << unchanged;

        QTest::newRow("cancelled ignores the connection")
            << cancelled << HostEvent(ConnectionEvent{false}) << unchanged;
        QTest::newRow("cancelled ignores a question")
            << cancelled << HostEvent(QuestionEvent{question(5, "q5")}) << unchanged;
        // Of the events tried on a cancelled run, results are the one that gets through. Only the
        // phase and the results change here; busy and the error stay, unlike in the finish from
        // Locked.
        QTest::newRow("cancelled then results")
            << cancelled << HostEvent(FinishedEvent{results(70)}) << Expect([](RunState s) {
                   s.phase = RunPhase::Finished;
                   s.finished = results(70);
                   return s;
               });
        QTest::newRow("finished ignores a lobby")
            << finished << HostEvent(LobbyEvent{joinedMore}) << unchanged;
        QTest::newRow("finished ignores cancel") << finished << HostEvent(CancelledEvent{}) << unchanged;
        // A finished run still lets later results replace the earlier ones, here 90 for 50.
        QTest::newRow("finished takes newer results")
            << finished << HostEvent(FinishedEvent{results(90)}) << Expect([](RunState s) {
                   s.finished = results(90);
                   return s;
               });
    }
    void apply()
    {
        QFETCH(RunState, state);
        QFETCH(HostEvent, event);
        QFETCH(Expect, expect);
        const RunState expected = expect(state);
        const RunState actual = RunState::apply(state, event);
        // These three come first because QCOMPARE prints both values when it fails. The QVERIFY
        // after them covers the remaining fields but can only say that something differs.
        QCOMPARE(actual.phase, expected.phase);
        QCOMPARE(actual.busy, expected.busy);
        QCOMPARE(actual.errorText(), expected.errorText());
        QVERIFY(actual == expected);
    }

    void fromSnapshot_data()
    {
        QTest::addColumn<RunState>("state");
        QTest::addColumn<QString>("snapshot");
        QTest::addColumn<Expect>("expect");

        // An offline, busy start with a reveal on show, all of which a join has to undo, while
        // invitedAgain = 2 must survive in each row.
        RunState start = stateIn(RunPhase::Revealed);
        start.online = false;
        start.invitedAgain = 2;
        // What every join does: online, no command under way, no error, the snapshot's reveal (if any).
        const auto joined = [](RunState s, RunPhase phase) {
            // Question, answered count, lobby and total are not touched here, so a snapshot that
            // lacks them must leave the old ones. In "running, no question" q3 is still in the
            // state although the phase falls back to Lobby.
            s.phase = phase;
            s.online = true;
            s.busy = false;
            s.error.reset();
            s.reveal.reset();
            return s;
        };

        // With no status given, the phase follows from the question: locked gives Locked, locked
        // and revealed gives Revealed, and neither gives Question.
        QTest::newRow("running, locked question")
            << start << R"({"question": {"index": 3, "questionId": "q3", "total": 10}, "locked": true})"
            << Expect([joined](RunState s) { return joined(s, RunPhase::Locked); });
        QTest::newRow("running, locked and revealed")
            << start << R"({"question": {"index": 3, "questionId": "q3", "total": 10}, "locked": true,
                   "revealed": {"questionId": "q3", "correctCount": 2}})"
            << Expect([joined](RunState s) {
                   s = joined(s, RunPhase::Revealed);
                   s.reveal = reveal("q3");
                   return s;
               });
        QTest::newRow("running, no question")
            << start << "{}" << Expect([joined](RunState s) { return joined(s, RunPhase::Lobby); });
        // The "OPEN" state outweighs the reveal sent in the same snapshot: the phase is Question
        // and the reveal is dropped.
        QTest::newRow("running, open question goes back from revealed")
            << start
            << R"({"question": {"index": 3, "questionId": "q3", "total": 10}, "questionState": "OPEN",
                          "revealed": {"questionId": "q3"}})"
            << Expect([joined](RunState s) { return joined(s, RunPhase::Question); });
        // Status words must be understood in both cases: capitals here, small letters in the next
        // two rows.
        QTest::newRow("finished") << start << R"({"status": "FINISHED", "finished": {"averagePercent": 80}})"
                                  << Expect([joined](RunState s) {
                                         s = joined(s, RunPhase::Finished);
                                         s.finished = results(80);
                                         return s;
                                     });
        // A status outweighs the question. The same q3 that alone would give Question leaves the
        // run Cancelled here and in the Lobby in the next row.
        QTest::newRow("cancelled with a question")
            << start
            << R"({"status": "cancelled", "question": {"index": 3, "questionId": "q3", "total": 10}})"
            << Expect([joined](RunState s) { return joined(s, RunPhase::Cancelled); });
        QTest::newRow("lobby with a question")
            << start << R"({"status": "lobby", "question": {"index": 3, "questionId": "q3", "total": 10}})"
            << Expect([joined](RunState s) { return joined(s, RunPhase::Lobby); });

        // A snapshot total of 0 gives way to the question's 12, and the state's old 10 is not
        // kept.
        QTest::newRow("total from the question")
            << start << R"({"total": 0, "question": {"index": 3, "questionId": "q3", "total": 12}})"
            << Expect([joined](RunState s) {
                   s = joined(s, RunPhase::Question);
                   s.total = 12;
                   s.question = question(3, "q3", 12);
                   return s;
               });
        // Here the question's 0 does replace the 10, unlike in apply(), where a question event
        // with a total of 0 leaves the run's total alone.
        QTest::newRow("total of a question that says 0")
            << start << R"({"question": {"index": 3, "questionId": "q3"}})" << Expect([joined](RunState s) {
                   s = joined(s, RunPhase::Question);
                   s.total = 0;
                   s.question = question(3, "q3", 0);
                   return s;
               });
        QTest::newRow("total of the snapshot") << start << R"({"total": 7})" << Expect([joined](RunState s) {
            s = joined(s, RunPhase::Lobby);
            s.total = 7;
            return s;
        });

        RunState untitled = stateIn(RunPhase::Connecting);
        untitled.title = "";
        // The lobby lists names but gives no joined count, so the 1 expected comes from the single
        // name. The auto part says only that it is paused, and its two optional fields stay unset.
        QTest::newRow("title from the session")
            << untitled << R"({"status": "LOBBY", "session": {"title": "Algebra"},
                             "lobby": {"invited": 6, "joinedNames": ["a"]}, "auto": {"paused": true}})"
            << Expect([joined](RunState s) {
                   s = joined(s, RunPhase::Lobby);
                   s.title = "Algebra";
                   s.lobby = LobbyInfo{6, 1, {"a"}, {}};
                   s.autoInfo = AutoInfo{true, std::nullopt, std::nullopt};
                   return s;
               });
        QTest::newRow("no title anywhere")
            << untitled << R"({"status": "LOBBY"})"
            << Expect([joined](RunState s) { return joined(s, RunPhase::Lobby); });
        // The state is already called "Quiz", so the session's "Other" does not replace it. The
        // count of 1 of 2 is taken even though the snapshot has no question.
        QTest::newRow("title kept") << start
                                    << R"({"session": {"title": "Other"}, "answered": {"count": 1, "of": 2}})"
                                    << Expect([joined](RunState s) {
                                           s = joined(s, RunPhase::Lobby);
                                           s.answered = AnsweredCount{1, 2};
                                           return s;
                                       });
    }
    void fromSnapshot()
    {
        QFETCH(RunState, state);
        QFETCH(QString, snapshot);
        QFETCH(Expect, expect);
        const RunState expected = expect(state);
        // The snapshot goes through HostSnapshot::fromJson() first, so a failing row may point to
        // the JSON reading as well as to the merge with the old state.
        const RunState actual = RunState::fromSnapshot(state, HostSnapshot::fromJson(jsonObject(snapshot)));
        QCOMPARE(actual.phase, expected.phase);
        QCOMPARE(actual.total, expected.total);
        QCOMPARE(actual.title, expected.title);
        QVERIFY(actual == expected);
    }

    void initialState()
    {
        const RunState s = RunState::initial("s1", "Quiz", 10, 6);
        QCOMPARE(s.phase, RunPhase::Connecting);
        QCOMPARE(s.total, 10);
        // The 6 invited land in the lobby with nobody joined yet. The extra parentheses keep the
        // macro from splitting the braced value at its commas.
        QCOMPARE(s.lobby, (LobbyInfo{6, 0, {}, {}}));
        QCOMPARE(s.answered, (AnsweredCount{0, 0}));
        QVERIFY(s.online);
        QVERIFY(!s.busy);
        QVERIFY(!s.question && !s.reveal && !s.finished && !s.error && !s.invitedAgain && !s.autoInfo);
    }

    void copyWith()
    {
        const RunState s = stateIn(RunPhase::Revealed);
        // A field left out means "keep", so an empty change must give an equal state.
        QCOMPARE(s.copyWith({}), s);

        // Because an unset optional means "keep", removing a value needs a flag of its own. The
        // flag wins over a value given with it: both q9 and "new" are dropped.
        const RunState cleared =
            s.copyWith({.reveal = reveal("q9"), .error = "new", .clearReveal = true, .clearError = true});
        QVERIFY(!cleared.reveal);
        QVERIFY(!cleared.error);

        // The state starts busy, so this also shows that a given false is told apart from a field
        // left out.
        const RunState changed =
            s.copyWith({.phase = RunPhase::Locked, .busy = false, .error = "late", .invitedAgain = 3});
        QCOMPARE(changed.phase, RunPhase::Locked);
        QCOMPARE(changed.busy, false);
        QCOMPARE(changed.error, std::optional<QString>("late"));
        QCOMPARE(changed.invitedAgain, std::optional(3));
        QCOMPARE(changed.reveal, s.reveal);
        QCOMPARE(changed.sessionId, "s1");
        QCOMPARE(changed.title, "Quiz");
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The .moc include after it is needed
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TstRunState)
#include "tst_runstate.moc"
