/*
 * Checks how a leaderboard is split for the results show: the first three entries become podium
 * columns, with the winner in the middle, and the entries after them become rows below. The split
 * goes by position in the list, so callers must pass it in leaderboard order. The raisedAt and
 * shownAt numbers give the order of appearance and count from the lowest place up, so the best
 * entry of each group comes last. The QML versions return the same split as lists of maps.
 */
#include "features/results/show/showboard.h"
#include "ui/theme.h"

#include <QTest>

using qv::LeaderboardEntry;
using qv::ShowBoard;

namespace {

// "Ann", "Ben", ... with the given ranks, in leaderboard order.
QList<LeaderboardEntry> board(const QList<int> &ranks)
{
    // Names follow the position, S1, S2 and so on, and points fall by ten each, so the third entry
    // has 980. Ranks are taken as given, which lets tests pass ties.
    QList<LeaderboardEntry> out;
    for (int i = 0; i < ranks.size(); ++i) {
        LeaderboardEntry e;
        e.rank = ranks.at(i);
        e.name = QStringLiteral("S%1").arg(i + 1);
        e.points = 1000 - 10 * i;
        out.append(e);
    }
    return out;
}

} // namespace

class TestShowBoard : public QObject {
    Q_OBJECT

private slots:
    void podium_data()
    {
        QTest::addColumn<QList<int>>("ranks");
        QTest::addColumn<QStringList>("columns"); // left to right: name/place/raisedAt
        QTest::newRow("nobody") << QList<int>{} << QStringList{};
        // raisedAt is the number of columns minus the place plus one. With three columns, third
        // place rises at 1, second at 2 and the winner at 3. With two, second place rises at 1 and
        // the winner at 2.
        QTest::newRow("one") << QList<int>{1} << QStringList{"S1/1/1"};
        QTest::newRow("two") << QList<int>{1, 2} << QStringList{"S2/2/1", "S1/1/2"};
        QTest::newRow("three") << QList<int>{1, 2, 3} << QStringList{"S2/2/2", "S1/1/3", "S3/3/1"};
        // Entries four and five get no column and do not delay the others.
        QTest::newRow("more") << QList<int>{1, 2, 3, 4, 5} << QStringList{"S2/2/2", "S1/1/3", "S3/3/1"};
        // Places go by position, whatever the ranks say.
        QTest::newRow("tied winners") << QList<int>{1, 1, 3} << QStringList{"S2/2/2", "S1/1/3", "S3/3/1"};
        // Both hold rank 2, yet they stand as first and second place, and the first in the list is
        // still raised last.
        QTest::newRow("all tied") << QList<int>{2, 2} << QStringList{"S2/2/1", "S1/1/2"};
    }
    void podium()
    {
        QFETCH(QList<int>, ranks);
        QFETCH(QStringList, columns);
        QStringList got;
        for (const auto &c : ShowBoard::podium(board(ranks)))
            got << QStringLiteral("%1/%2/%3").arg(c.entry.name).arg(c.place).arg(c.raisedAt);
        QCOMPARE(got, columns);
    }

    void podiumColours()
    {
        // Columns run from left to right, so index 0 is second place, index 1 the winner and index
        // 2 third place. The winner's column is the tallest and third place's the lowest.
        const auto columns = ShowBoard::podium(board({1, 2, 3}));
        QCOMPARE(columns.at(0).color, qv::Theme::silver());
        QCOMPARE(columns.at(0).heightFraction, 0.34);
        QCOMPARE(columns.at(1).color, qv::Theme::gold());
        QCOMPARE(columns.at(1).heightFraction, 0.48);
        QCOMPARE(columns.at(2).color, qv::Theme::bronze());
        QCOMPARE(columns.at(2).heightFraction, 0.24);
    }

    void rankRows_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("rows"); // top first: name/shownAt
        // Everyone is on the podium, so no rows are left.
        QTest::newRow("three") << 3 << QStringList{};
        QTest::newRow("four") << 4 << QStringList{"S4/1"};
        // The bottom row comes first: S6 at 1, S5 at 2, S4 at 3.
        QTest::newRow("six") << 6 << QStringList{"S4/3", "S5/2", "S6/1"};
        // Rows stop at the tenth entry, so S11 gets none and S10 is the first to appear. S4
        // therefore comes at 7 and not at 8.
        QTest::newRow("eleven") << 11 << QStringList{"S4/7", "S5/6", "S6/5", "S7/4", "S8/3", "S9/2", "S10/1"};
    }
    void rankRows()
    {
        QFETCH(int, entries);
        QFETCH(QStringList, rows);
        QList<int> ranks;
        for (int i = 1; i <= entries; ++i)
            ranks << i;
        QStringList got;
        for (const auto &r : ShowBoard::rankRows(board(ranks)))
            got << QStringLiteral("%1/%2").arg(r.entry.name).arg(r.shownAt);
        QCOMPARE(got, rows);
    }

    void rankRowsKeepTheirOwnRanks()
    {
        // The first three entries are skipped by position, but the rows show the rank each entry
        // carries. Two tied at 4 both keep it, and the next one is 6.
        const auto rows = ShowBoard::rankRows(board({1, 2, 3, 4, 4, 6}));
        QCOMPARE(rows.at(0).entry.rank, 4);
        QCOMPARE(rows.at(1).entry.rank, 4);
        QCOMPARE(rows.at(2).entry.rank, 6);
    }

    void qmlListsCarryTheEntries()
    {
        QVariantList list;
        // QML hands lists over as variants, so each entry is wrapped and has to come back out
        // whole under the "entry" key.
        for (const auto &e : board({1, 2, 3, 4}))
            list << QVariant::fromValue(e);
        const QVariantList podium = ShowBoard::podiumColumns(list);
        QCOMPARE(podium.size(), 3);
        // The middle column, so the winner.
        QCOMPARE(podium.at(1).toMap().value("entry").value<LeaderboardEntry>().name, "S1");
        const QVariantList rows = ShowBoard::rankRowList(list);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toMap().value("entry").value<LeaderboardEntry>().name, "S4");
    }
};

QTEST_GUILESS_MAIN(TestShowBoard)
#include "tst_showboard.moc"
