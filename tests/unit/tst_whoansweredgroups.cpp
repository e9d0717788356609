/*
 * Checks how a question and its reveal become the groups of who answered what, and how names and
 * numbers are written in them. Choice questions get one group per option, the right ones first;
 * numeric questions get a correct and a wrong group. Both end with "No answer". The small helpers
 * build questions and answers, and labels() reduces the groups to their titles so that their order
 * can be compared at once.
 */
#include "features/run/stagenumber.h"
#include "features/run/whoansweredgroups.h"
#include "ui/theme.h"

#include <QTest>

using namespace qv;

namespace {

// Option ids count from zero, so "o0" is the option lettered A and "o3" is D. Numeric questions
// pass 0 and have no options.
LiveQuestion questionOf(QuestionType type, int options)
{
    LiveQuestion q;
    q.id = "q1";
    q.type = type;
    for (int i = 0; i < options; ++i)
        q.options.append(LiveOption{QStringLiteral("o%1").arg(i), QStringLiteral("Option %1").arg(i)});
    return q;
}

// The defaults describe a wrong answer without points or a typed number. With an empty option list
// as well, it is a student who did not answer.
StudentAnswer answer(const QString &name, QStringList options, int points = 0, bool correct = false,
                     std::optional<double> numeric = std::nullopt)
{
    StudentAnswer a;
    a.name = name;
    a.optionIds = std::move(options);
    a.points = points;
    a.correct = correct;
    a.numeric = numeric;
    return a;
}

QStringList labels(const QList<AnswerGroup> &groups)
{
    QStringList out;
    for (const AnswerGroup &g : groups)
        out.append(g.label);
    return out;
}

} // namespace

class TestWhoAnsweredGroups : public QObject {
    Q_OBJECT

private slots:
    // Dev chose one of the two right options and is not marked correct, yet is listed under B: the
    // grouping follows the chosen options and not the correct flag.
    void rightOptionsFirstThenOthersThenNoAnswer()
    {
        const LiveQuestion q = questionOf(QuestionType::Multi, 5);
        RevealInfo r;
        r.correctOptionIds = {"o1", "o3"};
        r.answers = {answer("Asha", {"o1", "o3"}, 100, true), answer("Ben", {"o0"}), answer("Cai", {}),
                     answer("Dev", {"o1"}, 40)};
        const QList<AnswerGroup> groups = whoAnsweredGroups(q, r);

        // The letters keep each option's place in the question, so sorting the right ones to the
        // front gives B, D, A, C, E.
        QCOMPARE(labels(groups), (QStringList{"B · Option 1", "D · Option 3", "A · Option 0", "C · Option 2",
                                              "E · Option 4", "No answer"}));
        QCOMPARE(groups.at(0).color, Theme::correctGreen());
        QCOMPARE(groups.at(2).color, Theme::coral());
        QCOMPARE(groups.last().color, Theme::stageMuted());
        // A student who chose two options is listed under both, in the reveal's order.
        QCOMPARE(groups.at(0).chips, (QStringList{"Asha  +100", "Dev  +40"}));
        QCOMPARE(groups.at(1).chips, QStringList{"Asha  +100"});
        QCOMPARE(groups.at(2).chips, QStringList{"Ben"});
        QVERIFY(groups.at(3).chips.isEmpty()); // shown as "Nobody"
        QCOMPARE(groups.last().chips, QStringList{"Cai"});
    }

    void noAnswerIsAlwaysThereEvenWhenEveryoneAnswered()
    {
        const LiveQuestion q = questionOf(QuestionType::TrueFalse, 2);
        RevealInfo r;
        r.correctOptionIds = {"o0"};
        r.answers = {answer("Asha", {"o0"}, 10, true)};
        const QList<AnswerGroup> groups = whoAnsweredGroups(q, r);
        // Two options and the "No answer" group, which is kept although it has no names.
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.last().label, "No answer");
        QVERIFY(groups.last().chips.isEmpty());
    }

    void numericGroupsCountFromTheRevealListFromTheAnswers()
    {
        const LiveQuestion q = questionOf(QuestionType::Numeric, 0);
        RevealInfo r;
        r.correctNumeric = 42;
        r.correctCount = 5; // the backend's totals may differ from the answers sent
        r.wrongCount = 1;
        // Cai is correct without points, so the typed number is shown instead of "+0". Dev typed
        // nothing and belongs under "No answer", not "Wrong", although the correct flag is false
        // for both Dev and Ben.
        r.answers = {answer("Asha", {}, 50, true, 42.0), answer("Ben", {}, 0, false, 41.5),
                     answer("Cai", {}, 0, true, 42.0), answer("Dev", {})};
        const QList<AnswerGroup> groups = whoAnsweredGroups(q, r);
        QCOMPARE(labels(groups), (QStringList{"Correct 5", "Wrong 1", "No answer"}));
        QCOMPARE(groups.at(0).chips, (QStringList{"Asha  +50", "Cai · 42"}));
        QCOMPARE(groups.at(1).chips, QStringList{"Ben · 41.5"});
        QCOMPARE(groups.at(2).chips, QStringList{"Dev"});
        const QVariantList shown = whoAnsweredVariant(groups);
        // The count handed on is the number of names in the group, Asha and Cai, while the label
        // says 5 from the reveal.
        QCOMPARE(shown.at(0).toMap().value("count").toInt(), 2);
    }

    void chipText_data()
    {
        QTest::addColumn<StudentAnswer>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("points") << answer("Asha", {"o1"}, 120) << "Asha  +120";
        QTest::newRow("one point") << answer("Asha", {"o1"}, 1) << "Asha  +1";
        QTest::newRow("no points: name alone") << answer("Asha", {"o1"}, 0) << "Asha";
        QTest::newRow("a whole typed number") << answer("Ben", {}, 0, false, 42.0) << "Ben · 42";
        // Only one addition fits on a chip: points if there are any, otherwise the typed number,
        // otherwise the name alone.
        QTest::newRow("points win over the number") << answer("Ben", {}, 5, true, 42.0) << "Ben  +5";
    }
    void chipText()
    {
        QFETCH(StudentAnswer, answer);
        QTEST(answerChipText(answer), "text");
    }

    void stageNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 7.0 << "7";
        QTest::newRow("twelve") << 12.0 << "12";
        QTest::newRow("decimal") << 7.25 << "7.25";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("negative") << -3.0 << "-3";
        // 0.1 has no exact binary form, so printing with a fixed high precision would show stray
        // digits.
        QTest::newRow("a tenth stays short") << 0.1 << "0.1";
        // Qt's default formatting would turn this into 1e-06.
        QTest::newRow("never an exponent") << 0.000001 << "0.000001";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void stageNumbers()
    {
        QFETCH(double, value);
        QTEST(stageNumber(value), "text");
    }
};

QTEST_MAIN(TestWhoAnsweredGroups)
#include "tst_whoansweredgroups.moc"
