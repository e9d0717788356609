/*
 * Checks the rules that derive the stage's body, fade key, main action and bar items from a
 * RunState. Each table function names its columns and fills the rows, and Qt Test then runs the
 * function of the same name without "_data" once per row. The states come from stateIn(), and a
 * row changes only the fields its rule depends on. No state is shared between rows.
 */
#include "features/run/stagerules.h"

#include <QTest>

using namespace qv;

// A type used as a table column has to be known to Qt's meta-type system. The macro must stand
// outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(qv::RunPhase)
Q_DECLARE_METATYPE(qv::StageBody)
Q_DECLARE_METATYPE(qv::StageAction)

namespace {

// The index counts from zero, so index 4 is the last question of five. The id repeats the index:
// question(4) has the id "q4".
LiveQuestion question(int index)
{
    LiveQuestion q;
    q.index = index;
    q.id = QStringLiteral("q%1").arg(index);
    return q;
}

// By default this is the second question of five, which is not the last, so a row about the last
// question must pass its own index. A total of 0 stands for a total that was not sent.
RunState stateIn(RunPhase phase, int total = 5, std::optional<int> questionIndex = 1)
{
    RunState s = RunState::initial("s1", "Quiz", total, 4);
    s.phase = phase;
    // With nullopt the state keeps the question it got from RunState::initial(), which the
    // "without a question" rows rely on being none.
    if (questionIndex)
        s.question = question(*questionIndex);
    return s;
}

} // namespace

class TestStageRules : public QObject {
    Q_OBJECT

private slots:
    void bodyAndFadeKeyByPhase_data()
    {
        QTest::addColumn<RunState>("state");
        QTest::addColumn<StageBody>("body");
        QTest::addColumn<QString>("fadeKey");

        // The phase stays Connecting and only the error text differs. That alone turns the body
        // into ConnectError, while the fade key remains "connecting".
        RunState failed = stateIn(RunPhase::Connecting);
        failed.error = "No connection";
        // A default-made record is enough: the results body depends on the record being there, not
        // on what it holds.
        RunState finished = stateIn(RunPhase::Finished);
        finished.finished = FinishedInfo{};

        QTest::newRow("connecting") << stateIn(RunPhase::Connecting) << StageBody::Connecting << "connecting";
        QTest::newRow("connecting with error") << failed << StageBody::ConnectError << "connecting";
        QTest::newRow("lobby") << stateIn(RunPhase::Lobby) << StageBody::Lobby << "lobby";
        QTest::newRow("question") << stateIn(RunPhase::Question) << StageBody::Question << "question";
        QTest::newRow("locked shares the question's key")
            << stateIn(RunPhase::Locked) << StageBody::Question << "question";
        QTest::newRow("revealed shares the question's key")
            << stateIn(RunPhase::Revealed) << StageBody::Question << "question";
        QTest::newRow("finished with results") << finished << StageBody::Results << "finished";
        QTest::newRow("finished without a record")
            << stateIn(RunPhase::Finished) << StageBody::NoResults << "finished";
        QTest::newRow("cancelled") << stateIn(RunPhase::Cancelled) << StageBody::Cancelled << "cancelled";
    }
    void bodyAndFadeKeyByPhase()
    {
        QFETCH(RunState, state);
        QFETCH(StageBody, body);
        QFETCH(QString, fadeKey);
        QCOMPARE(stageBody(state), body);
        QCOMPARE(stageFadeKey(state), fadeKey);
    }

    // Checks two rules on one state, because the main action after a reveal is Next or Finish
    // according to nextIsFinish().
    void nextActionAndMainAction_data()
    {
        QTest::addColumn<RunState>("state");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<StageAction>("action");

        // Index 0 is question 1 of 5, so more questions follow. Index 3 in the next row is
        // question 4, the highest that still gives Next.
        QTest::newRow("first of five, revealed")
            << stateIn(RunPhase::Revealed, 5, 0) << false << StageAction::Next;
        QTest::newRow("fourth of five, revealed")
            << stateIn(RunPhase::Revealed, 5, 3) << false << StageAction::Next;
        // Index 4 is question 5 of 5: 4 + 1 reaches the total, so the action becomes Finish.
        QTest::newRow("last of five, revealed")
            << stateIn(RunPhase::Revealed, 5, 4) << true << StageAction::Finish;
        // Index 7 would miss a test for equality with the last index 4, so the rule has to be "at
        // or past the last".
        QTest::newRow("beyond the total counts as last")
            << stateIn(RunPhase::Revealed, 5, 7) << true << StageAction::Finish;
        // With a total of 0, a bare comparison of 4 + 1 against it would call every question the
        // last. Zero has to be handled as "unknown" before comparing.
        QTest::newRow("total not sent: always next")
            << stateIn(RunPhase::Revealed, 0, 4) << false << StageAction::Next;
        QTest::newRow("lobby without a question: start")
            << stateIn(RunPhase::Lobby, 5, std::nullopt) << false << StageAction::Start;
        // nextIsFinish() looks at the position and not at the phase: it is already true here,
        // although the main action is still Reveal.
        QTest::newRow("open question: reveal")
            << stateIn(RunPhase::Question, 5, 4) << true << StageAction::Reveal;
        QTest::newRow("locked: reveal") << stateIn(RunPhase::Locked) << false << StageAction::Reveal;
        // The phase alone does not allow a reveal; there has to be a question too.
        QTest::newRow("question phase without a question: nothing")
            << stateIn(RunPhase::Question, 5, std::nullopt) << false << StageAction::None;
        // These last three states do hold a question, index 1, so it is the phase that leaves them
        // without an action.
        QTest::newRow("connecting: nothing") << stateIn(RunPhase::Connecting) << false << StageAction::None;
        QTest::newRow("finished: nothing") << stateIn(RunPhase::Finished) << false << StageAction::None;
        QTest::newRow("cancelled: nothing") << stateIn(RunPhase::Cancelled) << false << StageAction::None;
    }
    void nextActionAndMainAction()
    {
        QFETCH(RunState, state);
        QFETCH(bool, finish);
        QFETCH(StageAction, action);
        QCOMPARE(nextIsFinish(state), finish);
        QCOMPARE(mainAction(state), action);
    }

    // The first three columns are inputs and the other six are expected results, one for each rule
    // called in barItemsByPhase().
    void barItemsByPhase_data()
    {
        QTest::addColumn<RunPhase>("phase");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("withAuto");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("barOnline");
        QTest::addColumn<bool>("autoStatus");
        QTest::addColumn<bool>("endTest");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("live");

        // phase, online, auto info | bar, online flag, auto status, "End test now", "Cancel test", live
        QTest::newRow("first connecting, offline: no pill")
            << RunPhase::Connecting << false << true << true << true << false << false << true << true;
        QTest::newRow("lobby with auto")
            << RunPhase::Lobby << true << true << true << true << true << false << true << true;
        // Differs from the row above only in the missing auto info, and only the auto status goes
        // away with it.
        QTest::newRow("lobby without auto")
            << RunPhase::Lobby << true << false << true << true << false << false << true << true;
        // Offline in a question clears the bar's online flag, whereas the first connecting row
        // keeps it true while offline. Losing the connection does not hide the auto status or the
        // menu entries.
        QTest::newRow("question, dropped")
            << RunPhase::Question << false << true << true << false << true << true << true << true;
        QTest::newRow("locked") << RunPhase::Locked << true << false << true << true << false << true << true
                                << true;
        QTest::newRow("revealed") << RunPhase::Revealed << true << true << true << true << true << true
                                  << true << true;
        // The only row without a bar. The online flag still follows the state, since barOnline()
        // is asked independently of showsStageBar().
        QTest::newRow("finished: no bar")
            << RunPhase::Finished << true << true << false << true << false << false << false << false;
        // Auto info is set here, yet no auto status is expected: having the info is not enough
        // once the run is cancelled.
        QTest::newRow("cancelled: no menu, no auto")
            << RunPhase::Cancelled << true << true << true << true << false << false << false << false;
    }
    void barItemsByPhase()
    {
        // Only the inputs are fetched by name; QTEST below looks up each expected value in the
        // column it is given.
        QFETCH(RunPhase, phase);
        QFETCH(bool, online);
        QFETCH(bool, withAuto);
        RunState state = stateIn(phase);
        state.online = online;
        // An empty AutoInfo will do, as the rows only tell apart having one and having none.
        if (withAuto)
            state.autoInfo = AutoInfo{};
        QTEST(showsStageBar(state), "bar");
        QTEST(barOnline(state), "barOnline");
        QTEST(showsAutoStatus(state), "autoStatus");
        QTEST(menuOffersEndTest(state), "endTest");
        QTEST(menuOffersCancel(state), "cancel");
        QTEST(isLive(state), "live");
    }
};

// Runs without an application object, so the rules must not come to need an event loop.
QTEST_APPLESS_MAIN(TestStageRules)
#include "tst_stagerules.moc"
