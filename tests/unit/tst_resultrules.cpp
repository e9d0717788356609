/*
 * Checks the wording, colours and bar lengths that ResultRules derives from quiz results. Most
 * tests are data driven: QTest fills a table from the slot ending in _data, then calls the slot of
 * the same name once per row, which fetches its columns by name. Lists of award lines and pills
 * are flattened to strings first, so that one comparison covers content, order and count together.
 * The rules are called as static functions on plain values, so the tests share no state and can
 * run in any order.
 */
#include "features/results/resultrules.h"
#include "ui/theme.h"

#include <QTest>

using qv::Award;
using qv::Awards;
using qv::ResultRules;

class TestResultRules : public QObject {
    Q_OBJECT

private slots:
    // Colour follows the exact percentage while the label is rounded, so the two can seem to
    // disagree: 69.9 reads "70% correct" but is amber, because green starts at 70. Both
    // thresholds, 70 and 40, are pinned by a row on the limit and one just below it.
    void questionStatistic_data()
    {
        QTest::addColumn<double>("correctPercent");
        QTest::addColumn<double>("fill");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("label");
        // The fill is the percentage divided by 100 and held between 0 and 1. The label is not
        // clamped, so 120 fills 1.0 and still reads 120%.
        QTest::newRow("over 100 fills and reads as given")
            << 120.0 << 1.0 << qv::Theme::deepGreen() << "120% correct";
        QTest::newRow("70 is green") << 70.0 << 0.7 << qv::Theme::deepGreen() << "70% correct";
        QTest::newRow("just below 70") << 69.9 << 0.699 << qv::Theme::amber() << "70% correct";
        QTest::newRow("40 is amber") << 40.0 << 0.4 << qv::Theme::amber() << "40% correct";
        QTest::newRow("39.95 is red but reads 40") << 39.95 << 0.3995 << qv::Theme::dangerRed() << "40% correct";
        // A small value keeps its decimal, unlike 69.9 and 39.95 above, which round to whole
        // numbers.
        QTest::newRow("small") << 7.5 << 0.075 << qv::Theme::dangerRed() << "7.5% correct";
        QTest::newRow("none") << 0.0 << 0.0 << qv::Theme::dangerRed() << "0% correct";
        QTest::newRow("below 0 fills nothing") << -5.0 << 0.0 << qv::Theme::dangerRed() << "-5.0% correct";
    }
    void questionStatistic()
    {
        QFETCH(double, correctPercent);
        QFETCH(double, fill);
        QFETCH(QColor, color);
        QFETCH(QString, label);
        // QCOMPARE on doubles is approximate, so a tiny rounding difference in the division does
        // not fail a row.
        QCOMPARE(ResultRules::statFraction(correctPercent), fill);
        QCOMPARE(ResultRules::statColor(correctPercent), color);
        QCOMPARE(ResultRules::statLabel(correctPercent), label);
    }

    void questionTitleCountsFromOne()
    {
        qv::QuestionStat stat;
        // The index counts from zero and the title adds one, so 0 becomes "1.".
        stat.index = 0;
        stat.text = QStringLiteral("What is 2 + 2?");
        QCOMPARE(ResultRules::statTitle(stat), "1. What is 2 + 2?");
    }

    void awards_data()
    {
        QTest::addColumn<Awards>("awards");
        QTest::addColumn<QStringList>("lines"); // label | name | value
        // Awards holds two optional entries, the fastest player and then the longest streak. An
        // absent entry yields no line at all. The first value is in milliseconds (3400 gives "3.4
        // s"), the second is a plain count.
        QTest::newRow("none") << Awards{} << QStringList{};
        QTest::newRow("both, fastest first")
            << Awards{Award{"Asha", 3400}, Award{"Ravi", 5}}
            << QStringList{"Fastest|Asha|3.4 s per correct answer", "Longest streak|Ravi|5 correct in a row"};
        QTest::newRow("streak only") << Awards{std::nullopt, Award{"Ravi", 1}}
                                     << QStringList{"Longest streak|Ravi|1 correct in a row"};
        // A value of 0 still produces the line with its label and name; just the value text is
        // empty, hence the trailing bar.
        QTest::newRow("values below 1 are not written")
            << Awards{Award{"Asha", 0}, Award{"Ravi", 0}}
            << QStringList{"Fastest|Asha|", "Longest streak|Ravi|"};
        // 12 600 ms is 12.6 s and is written as 13 s, whereas 3.4 s above keeps its decimal.
        QTest::newRow("slow") << Awards{Award{"Asha", 12'600}, std::nullopt}
                              << QStringList{"Fastest|Asha|13 s per correct answer"};
    }
    void awards()
    {
        QFETCH(Awards, awards);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const auto &a : ResultRules::awardLines(awards))
            got << a.label + '|' + a.name + '|' + a.value;
        QCOMPARE(got, lines);
    }

    void awardColours()
    {
        // Both awards are present, so position 0 is the fastest line and position 1 the streak.
        const auto lines = ResultRules::awardLines(Awards{Award{"Asha", 1}, Award{"Ravi", 2}});
        QCOMPARE(lines.at(0).color, qv::Theme::amber());
        QCOMPARE(lines.at(1).color, qv::Theme::coral());
    }

    void showPills_data()
    {
        QTest::addColumn<int>("entries");
        // A QVariant lets a row say "no average": the invalid one leaves averagePercent unset,
        // which drops the pill, whereas an average of 0 would be a real value.
        QTest::addColumn<QVariant>("average");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("pills");
        QTest::newRow("everything") << 2 << QVariant(72.4) << 5
                                    << QStringList{"2 took part", "Average 72%", "5 questions"};
        QTest::newRow("one and one") << 1 << QVariant(7.5) << 1
                                     << QStringList{"1 took part", "Average 7.5%", "1 question"};
        QTest::newRow("no average, no questions") << 0 << QVariant() << 0 << QStringList{"0 took part"};
    }
    void showPills()
    {
        QFETCH(int, entries);
        QFETCH(QVariant, average);
        QFETCH(int, questions);
        QFETCH(QStringList, pills);
        qv::FinishedInfo info;
        // The entries stay default-made, because the expected pills depend on their number and not
        // on their content.
        info.leaderboard.resize(entries);
        if (average.isValid())
            info.averagePercent = average.toDouble();
        QStringList got;
        for (const auto &p : ResultRules::showPills(info, questions))
            got << p.text;
        QCOMPARE(got, pills);
    }

    void resultPills_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("wholeCourse");
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("pills"); // the date left out
        // "4 of 6 joined" and "Average 50%" come from fixed values in the test body, so they
        // appear in each row.
        QTest::newRow("batches") << true << false << QStringList{"A", "B"} << 3
                                 << QStringList{"date", "4 of 6 joined", "Average 50%", "3 questions",
                                                "A, B"};
        QTest::newRow("whole course wins over batch names")
            << false << true << QStringList{"A"} << 1
            << QStringList{"4 of 6 joined", "Average 50%", "1 question", "All students"};
        QTest::newRow("no batches is everyone, no questions no pill")
            << false << false << QStringList{} << 0
            << QStringList{"4 of 6 joined", "Average 50%", "All students"};
    }
    void resultPills()
    {
        QFETCH(bool, started);
        QFETCH(bool, wholeCourse);
        QFETCH(QStringList, batches);
        QFETCH(int, questions);
        QFETCH(QStringList, pills);
        qv::LiveTestResult result;
        // Without a start time the result has no date pill, as the later rows expect.
        if (started)
            result.session.startedAt = QDateTime(QDate(2025, 3, 5), QTime(15, 7));
        result.session.wholeCourse = wholeCourse;
        result.session.batchNames = batches;
        result.session.joined = 4;
        result.session.invited = 6;
        result.session.averagePercent = 50.0;
        result.questions.resize(questions);
        QStringList got;
        // The date pill is recognised by its icon and replaced by a fixed word. That checks its
        // presence and position without tying the test to a date format.
        for (const auto &p : ResultRules::resultPills(result))
            got << (p.icon == "calendar_today" ? QStringLiteral("date") : p.text);
        QCOMPARE(got, pills);
    }
};

QTEST_GUILESS_MAIN(TestResultRules)
#include "tst_resultrules.moc"
