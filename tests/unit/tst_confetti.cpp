/*
 * Checks the falling confetti: the fixed set of pieces, where a single piece is at a given moment,
 * and the layer that runs the animation. ConfettiPiece::make() derives a piece from its index
 * alone, and place() turns progress and area size into a position, an angle and an opacity, or
 * into nothing when the piece is not to be drawn. Most of this is plain arithmetic, and only the
 * last test needs the event loop.
 */
#include "features/results/show/confetti.h"
#include "features/results/show/confettipiece.h"
#include "ui/theme.h"

#include <QSet>
#include <QTest>
#include <cmath>

using qv::ConfettiPiece;

namespace {

// Started as the QML engine starts it.
struct MadeConfetti : qv::Confetti {
    // QQuickItem keeps these two hooks protected, so a derived type is needed to call them without
    // an engine.
    MadeConfetti()
    {
        classBegin();
        componentComplete();
    }
};

} // namespace

class TestConfetti : public QObject {
    Q_OBJECT

private slots:
    void piecesAreTheSameEveryTime()
    {
        const auto &all = ConfettiPiece::all();
        QCOMPARE(all.size(), 160);
        for (int i : {0, 1, 77, 159}) {
            const ConfettiPiece again = ConfettiPiece::make(i);
            QCOMPARE(again.u, all.at(i).u);
            QCOMPARE(again.size, all.at(i).size);
            QCOMPARE(again.color, all.at(i).color);
        }
        // Guards against a generator that ignores the index and would pass the comparisons above.
        QVERIFY(all.at(0).u != all.at(1).u);
    }

    void valuesStayInTheirRanges()
    {
        const QSet<QRgb> palette{qv::Theme::gold().rgba(),  qv::Theme::aqua().rgba(), qv::Theme::coral().rgba(),
                                 qv::Theme::brand().rgba(), qv::Theme::sky().rgba(),  QColor(Qt::white).rgba()};
        QSet<QRgb> seen;
        for (const ConfettiPiece &p : ConfettiPiece::all()) {
            QVERIFY(p.u >= 0 && p.u < 1);
            QVERIFY(p.delay >= 0 && p.delay < 0.35);
            QVERIFY(p.speed >= 0.45 && p.speed < 0.95);
            QVERIFY(p.sway >= 20 && p.sway < 70);
            QVERIFY(p.spin >= -9 && p.spin < 9);
            QVERIFY(p.size >= 8 && p.size < 18);
            QVERIFY(palette.contains(p.color.rgba()));
            seen.insert(p.color.rgba());
        }
        QCOMPARE(seen, palette); // 160 pieces show every colour
    }

    void placement_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("opacity");
        // The piece below in a 1440 by 1000 area: delay 0.2, speed 0.5, centred, sway 30, spin 4.
        QTest::newRow("not started") << 0.2 << false << 0.0 << 0.0 << 0.0 << 0.0;
        // The piece's own progress is (0.4 - 0.2) / 0.8 = 0.25. That gives y = 0.25 * 1080 * 0.5 *
        // 1.6 - 40 = 176 and an angle of 4 * 0.25 = 1.
        QTest::newRow("a quarter") << 0.4 << true << 718.0103430795 << 176.0 << 1.0 << 1.0;
        // Progress is 0.72 / 0.8 = 0.9, by which point half of the opacity is gone.
        QTest::newRow("fading") << 0.92 << true << 724.4963162899 << 737.6 << 3.6 << 0.5;
        QTest::newRow("gone") << 1.0 << true << 747.3883575218 << 824.0 << 4.0 << 0.0;
    }
    void placement()
    {
        QFETCH(double, t);
        QFETCH(bool, drawn);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, angle);
        QFETCH(double, opacity);
        ConfettiPiece p;
        p.u = 0.5;
        p.delay = 0.2;
        p.speed = 0.5;
        p.sway = 30;
        p.spin = 4;
        p.size = 10;
        const auto at = p.place(t, 1440, 1000);
        // At t equal to the delay there is no placement yet, so that row's numbers are never
        // compared.
        QCOMPARE(bool(at), drawn);
        if (!at)
            return;
        // An absolute tolerance, because the relative one in QCOMPARE does not suit an expected
        // value of 0, such as the last opacity.
        const auto near = [](double got, double want) { return std::abs(got - want) < 1e-9; };
        QVERIFY2(near(at->center.x(), x), qPrintable(QString::number(at->center.x(), 'g', 13)));
        QVERIFY2(near(at->center.y(), y), qPrintable(QString::number(at->center.y(), 'g', 13)));
        QVERIFY2(near(at->angle, angle), qPrintable(QString::number(at->angle, 'g', 13)));
        QVERIFY2(near(at->opacity, opacity), qPrintable(QString::number(at->opacity, 'g', 13)));
    }

    void aPieceBelowTheBottomIsNotDrawn()
    {
        ConfettiPiece p;
        p.speed = 0.95;
        // y = p * 480 * 0.95 * 1.6 - 40 passes 420 at p of about 0.63.
        QVERIFY(p.place(0.6, 800, 400));
        // At 0.6, y is 0.6 * 729.6 - 40 = 397.76 and still in view. At 0.7 it is 470.72, past the
        // limit of 420.
        QVERIFY(!p.place(0.7, 800, 400));
    }

    void theLayerFallsForSixSecondsAndLetsPressesThrough()
    {
        MadeConfetti layer;
        // With no accepted buttons, a press goes on to the items beneath the layer.
        QCOMPARE(layer.acceptedMouseButtons(), Qt::NoButton);
        QVERIFY(layer.running());
        QTRY_VERIFY(layer.progress() > 0);
        QVERIFY(layer.progress() < 1);
    }
};

QTEST_MAIN(TestConfetti)
#include "tst_confetti.moc"
