/*
 * Checks StageReactions::between(), which compares two successive run states and returns the
 * one-time reactions to the change: a ding, a lock sound, a toast and the number invited again.
 * Each row gives the two states and the reactions expected. at() builds a state from a phase and a
 * question id, and with() adds an error or an invitation count to it.
 */
#include "features/run/stagereactions.h"

#include <QTest>

using namespace qv;

namespace {

// An empty id leaves the state without a question. Otherwise only the id is filled in, so rows
// tell questions apart by id alone.
RunState at(RunPhase phase, const QString &questionId = {})
{
    RunState s = RunState::initial("s1", "Quiz", 5, 4);
    s.phase = phase;
    if (!questionId.isEmpty()) {
        LiveQuestion q;
        q.id = questionId;
        s.question = q;
    }
    return s;
}

// Works on its own copy and overwrites both fields, so std::nullopt clears an error.
RunState with(RunState s, std::optional<QString> error, std::optional<int> invitedAgain = std::nullopt)
{
    s.error = std::move(error);
    s.invitedAgain = invitedAgain;
    return s;
}

} // namespace

class TestStageReactions : public QObject {
    Q_OBJECT

private slots:
    void reactions_data()
    {
        QTest::addColumn<RunState>("previous");
        QTest::addColumn<RunState>("next");
        QTest::addColumn<bool>("ding");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("toast");
        // Zero is a real result here, so a missing value needs another number.
        QTest::addColumn<int>("invitedAgain"); // -1: none

        QTest::newRow("lobby to question 1 rings")
            << at(RunPhase::Lobby) << at(RunPhase::Question, "q1") << true << false << "" << -1;
        QTest::newRow("the same question again is silent")
            << at(RunPhase::Question, "q1") << at(RunPhase::Question, "q1") << false << false << "" << -1;
        // Phase and id both change. The row above keeps both and stays silent.
        QTest::newRow("the next question rings")
            << at(RunPhase::Revealed, "q1") << at(RunPhase::Question, "q2") << true << false << "" << -1;
        // The previous state holds no question, so q3 counts as new.
        QTest::newRow("reconnecting into an unseen question rings")
            << at(RunPhase::Connecting) << at(RunPhase::Question, "q3") << true << false << "" << -1;
        QTest::newRow("question to locked locks")
            << at(RunPhase::Question, "q1") << at(RunPhase::Locked, "q1") << false << true << "" << -1;
        QTest::newRow("locked again is silent")
            << at(RunPhase::Locked, "q1") << at(RunPhase::Locked, "q1") << false << false << "" << -1;
        // The lock sound needs Question as the previous phase. Nor does q1 ding, although it is
        // new, since it arrives already locked.
        QTest::newRow("snapshot straight into locked is silent")
            << at(RunPhase::Lobby) << at(RunPhase::Locked, "q1") << false << false << "" << -1;
        QTest::newRow("a new error toasts") << at(RunPhase::Lobby) << with(at(RunPhase::Lobby), "Hub said no")
                                            << false << false << "Hub said no" << -1;
        // Only a change of the error toasts, so a state sent again with the same text stays quiet.
        QTest::newRow("the same error still shown does not toast twice")
            << with(at(RunPhase::Lobby), "Hub said no") << with(at(RunPhase::Lobby), "Hub said no") << false
            << false << "" << -1;
        QTest::newRow("errors while connecting stay in the pane")
            << at(RunPhase::Connecting) << with(at(RunPhase::Connecting), "No connection") << false << false
            << "" << -1;
        // Going from no value to 0 is reported as 0, not treated as nothing.
        QTest::newRow("send again to nobody (everyone joined)")
            << at(RunPhase::Lobby) << with(at(RunPhase::Lobby), std::nullopt, 0) << false << false << "" << 0;
        // The result is the new count, 3, and not the difference of 2 from the previous state.
        QTest::newRow("send again to three")
            << with(at(RunPhase::Lobby), std::nullopt, 1) << with(at(RunPhase::Lobby), std::nullopt, 3)
            << false << false << "" << 3;
    }
    void reactions()
    {
        QFETCH(RunState, previous);
        QFETCH(RunState, next);
        QFETCH(QString, toast);
        QFETCH(int, invitedAgain);
        const StageReactions r = StageReactions::between(previous, next);
        QTEST(r.ding, "ding");
        QTEST(r.lock, "lock");
        // value_or() turns a missing toast into an empty string, so this line alone would accept a
        // toast that is present but empty. The next line rules that out.
        QCOMPARE(r.toast.value_or(QString()), toast);
        QCOMPARE(r.toast.has_value(), !toast.isEmpty());
        QCOMPARE(r.invitedAgain.value_or(-1), invitedAgain);
    }
};

QTEST_APPLESS_MAIN(TestStageReactions)
#include "tst_stagereactions.moc"
