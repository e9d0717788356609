/*
 * Checks the text size steps on offer, which step is shown as chosen for a stored scale, and the
 * percent label of a step. A scale that matches no step is shown as 1.0 and is not moved to the
 * nearest one.
 */
#include "ui/textsizesteps.h"

#include <QTest>
#include <limits>

using namespace qv;

class TstTextSizeSteps : public QObject {
    Q_OBJECT
private slots:
    void offersFourSteps()
    {
        QCOMPARE(TextSizeSteps::steps(), (QVariantList{1.0, 1.25, 1.5, 1.75}));
    }

    void shown_data()
    {
        QTest::addColumn<double>("textScale");
        QTest::addColumn<double>("shown");
        QTest::newRow("100 %") << 1.0 << 1.0;
        QTest::newRow("125 %") << 1.25 << 1.25;
        QTest::newRow("150 %") << 1.5 << 1.5;
        QTest::newRow("175 %") << 1.75 << 1.75;
        // A tiny rounding error must still find its step, so the match needs a tolerance. The row
        // 1e-6 below 1.75 sets its limit: that one no longer matches and falls back to 1.0.
        QTest::newRow("a step read back from JSON") << 1.5 + 1e-12 << 1.5;
        QTest::newRow("between steps") << 1.3 << 1.0;
        QTest::newRow("just below a step") << 1.75 - 1e-6 << 1.0;
        QTest::newRow("below the smallest") << 0.8 << 1.0;
        QTest::newRow("above the largest") << 2.0 << 1.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
    }

    void shown()
    {
        QFETCH(double, textScale);
        QFETCH(double, shown);
        QCOMPARE(TextSizeSteps::shown(textScale), shown);
    }

    void labels_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("label");
        QTest::newRow("100 %") << 1.0 << "100%";
        QTest::newRow("125 %") << 1.25 << "125%";
        QTest::newRow("175 %") << 1.75 << "175%";
        // 1.3333 times 100 is 133.33, shown without decimals.
        QTest::newRow("rounds to a whole percent") << 1.3333 << "133%";
    }

    void labels()
    {
        QFETCH(double, step);
        QFETCH(QString, label);
        QCOMPARE(TextSizeSteps::label(step), label);
    }
};

QTEST_APPLESS_MAIN(TstTextSizeSteps)
#include "tst_textsizesteps.moc"
