/*
 * Checks that the list of joined names turns each new full list into the smallest fitting set of
 * row changes. setJoinedNames() takes the names oldest first, and the model shows them in reverse.
 * Signal spies count the inserts, moves and removals between two lists, and a model tester watches
 * that those signals stay consistent with the rows.
 */
#include "features/run/joinednamesmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace qv;

class TestJoinedNamesModel : public QObject {
    Q_OBJECT

private slots:
    // Rows are newest first; every change is applied as inserts, moves and removals (never a reset), so the
    // rows already shown keep their delegates and only new names pop in.
    void updates_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("removed");

        // Two names give two insert signals: rows arrive one by one, not as one range.
        QTest::newRow("first names") << QStringList{} << QStringList{"Asha", "Ben"}
                                     << QStringList{"Ben", "Asha"} << 2 << 0 << 0;
        QTest::newRow("one more joins: only it arrives")
            << QStringList{"Asha", "Ben"} << QStringList{"Asha", "Ben", "Cai"}
            << QStringList{"Cai", "Ben", "Asha"} << 1 << 0 << 0;
        // The rows go from Cai, Ben, Asha to Cai, Asha, Ben, which takes a single move.
        QTest::newRow("the backend reorders: moves, no inserts")
            << QStringList{"Asha", "Ben", "Cai"} << QStringList{"Ben", "Asha", "Cai"}
            << QStringList{"Cai", "Asha", "Ben"} << 0 << 1 << 0;
        QTest::newRow("someone leaves") << QStringList{"Asha", "Ben", "Cai"} << QStringList{"Asha", "Cai"}
                                        << QStringList{"Cai", "Asha"} << 0 << 0 << 1;
        // Names only: two students of one name are two rows, the later one its own.
        QTest::newRow("a second student of the same name is a row of her own")
            << QStringList{"Asha"} << QStringList{"Asha", "Ben", "Asha"} << QStringList{"Asha", "Ben", "Asha"}
            << 2 << 0 << 0;
        // Equal names are told apart by how many came before: the first and second Asha are
        // matched with the rows shown, and the third is new.
        QTest::newRow("a third of the name arrives: the two shown stay")
            << QStringList{"Asha", "Asha"} << QStringList{"Asha", "Asha", "Asha"}
            << QStringList{"Asha", "Asha", "Asha"} << 1 << 0 << 0;
        // The rows are Asha, Ben, Asha, and the lowest one is the first Asha. Since she is the one
        // matched, the upper row is removed, leaving Ben, Asha, and then one move gives Asha, Ben.
        // Matching the upper row instead would need no move.
        QTest::newRow("one of two of a name leaves: one row goes")
            << QStringList{"Asha", "Ben", "Asha"} << QStringList{"Ben", "Asha"} << QStringList{"Asha", "Ben"}
            << 0 << 1 << 1;
        QTest::newRow("everyone gone")
            << QStringList{"Asha", "Ben"} << QStringList{} << QStringList{} << 0 << 0 << 2;
    }
    void updates()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        JoinedNamesModel model;
        // Attached while the model is empty, so it follows the first fill too. In this mode a
        // broken model rule, such as a wrong row count after an insert, fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setJoinedNames(before);

        // Created after the first fill, so that its inserts aren't counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setJoinedNames(after);

        QTEST(model.rows(), "rows");
        // QTEST compares with the named column of the current row and needs the same type, hence
        // the cast from qsizetype to int.
        QTEST(int(inserted.size()), "inserted");
        QTEST(int(moved.size()), "moved");
        QTEST(int(removed.size()), "removed");
        QCOMPARE(reset.size(), 0);
        // rows() and data() are two ways to the same names and must agree on each row.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row, 0), JoinedNamesModel::NameRole).toString(),
                     model.rows().at(row));
    }

    void aThousandArrivingOneByOneAreOneInsertEach()
    {
        JoinedNamesModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QStringList names;
        for (int i = 0; i < 1000; ++i) {
            names.append(QStringLiteral("Student %1").arg(i));
            model.setJoinedNames(names);
        }
        // Every call passes all names so far. Inserting the whole list anew each time would give
        // 500,500 inserts (1 + 2 + ... + 1000) instead of 1000.
        QCOMPARE(inserted.size(), 1000);
        QCOMPARE(model.rows().first(), "Student 999");
    }
};

QTEST_GUILESS_MAIN(TestJoinedNamesModel)
#include "tst_joinednamesmodel.moc"
