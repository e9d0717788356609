/*
 * Checks the grid that answer options are laid out in: columns and rows for a number of options,
 * the height of a row, and the change signals. The first two call static functions with tables of
 * inputs, while the last sets properties on one object and counts what it emits.
 */
#include "features/run/optiongridlayout.h"

#include <QTest>

using namespace qv;

class TestOptionGridLayout : public QObject {
    Q_OBJECT

private slots:
    void columnsAndRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // No options still give one column, but no rows.
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("two side by side") << 2 << 2 << 1;
        QTest::newRow("three: a blank fourth cell") << 3 << 2 << 2;
        QTest::newRow("four") << 4 << 2 << 2;
        // Rows round up: 7 options in 2 columns need 4 rows, the last one half empty.
        QTest::newRow("seven: four rows") << 7 << 2 << 4;
    }
    void columnsAndRows()
    {
        QFETCH(int, count);
        QTEST(OptionGridLayout::columnsFor(count), "columns");
        QTEST(OptionGridLayout::rowsFor(count), "rows");
    }

    void rowHeight_data()
    {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qreal>("minimum");
        QTest::addColumn<qreal>("rowHeight");
        // (218 - 18) / 2 = 100, so the gap is 18.
        QTest::newRow("two rows share the height less one gap") << 218.0 << 2 << 72.0 << 100.0;
        // The share would be (2000 - 18) / 2 = 991.
        QTest::newRow("a tall window caps at 150") << 2000.0 << 2 << 72.0 << 150.0;
        // Three gaps leave (100 - 54) / 4 = 11.5 for each row, which is raised to the minimum.
        QTest::newRow("a short window keeps 72 even if it overflows") << 100.0 << 4 << 72.0 << 72.0;
        QTest::newRow("exactly the minimum") << 72.0 << 1 << 72.0 << 72.0;
        // The minimum comes back, with no division by zero rows.
        QTest::newRow("no rows") << 500.0 << 0 << 72.0 << 72.0;
        QTest::newRow("rows that must hold more: the share, above the minimum") << 318.0 << 2 << 120.0 << 150.0;
        QTest::newRow("rows that must hold more keep it in a short window") << 100.0 << 2 << 120.0 << 120.0;
        // The cap is the larger of 150 and the minimum, so of a 991 share 180 is kept.
        QTest::newRow("rows that need more than 150 may grow past it") << 2000.0 << 2 << 180.0 << 180.0;
        QTest::newRow("a minimum below 72 is 72") << 100.0 << 4 << 40.0 << 72.0;
    }
    void rowHeight()
    {
        QFETCH(qreal, height);
        QFETCH(int, rows);
        QFETCH(qreal, minimum);
        QTEST(OptionGridLayout::rowHeightFor(height, rows, minimum), "rowHeight");
    }

    void propertiesFollowTheInputs()
    {
        OptionGridLayout layout;
        int changes = 0;
        int countChanges = 0;
        connect(&layout, &OptionGridLayout::changed, this, [&] { ++changes; });
        connect(&layout, &OptionGridLayout::countChanged, this, [&] { ++countChanges; });
        layout.setCount(3);
        layout.setHeight(318);
        QCOMPARE(layout.columns(), 2);
        QCOMPARE(layout.rows(), 2);
        QCOMPARE(layout.rowHeight(), 150.0);
        layout.setHeight(318); // unchanged: no signal
        // One from setCount(3) and one from the first setHeight(318).
        QCOMPARE(changes, 2);
        // A new height leaves rows and columns alone, and does not say they changed: a grid whose height is
        // bound to its rows' minimum must not have that binding re-evaluated by its own height.
        layout.setHeight(400);
        QCOMPARE(changes, 3);
        QCOMPARE(countChanges, 1);
    }
};

QTEST_APPLESS_MAIN(TestOptionGridLayout)
#include "tst_optiongridlayout.moc"
