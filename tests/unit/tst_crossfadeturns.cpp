/*
 * Checks how two layers, numbered 0 and 1, take turns in showing views that fade into each other.
 * show() returns the layer for a key and, if another key was on view, marks the old layer as
 * leaving. finishFade() ends that and returns the layer emptied. The tests feed in sequences of
 * both calls and compare the returned layers as well as the final state.
 */
#include "ui/crossfadeturns.h"

#include <QSignalSpy>
#include <QTest>

using namespace qv;

namespace {

// A step of the table: a key to show, or this mark for the end of the running fade.
const QString fadeEnds = QStringLiteral("|");

} // namespace

class TstCrossFadeTurns : public QObject {
    Q_OBJECT
private slots:
    // Each step gives the layer that takes the view, or for a fade's end the layer emptied (-1: none).
    void turns_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("layers");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("leaving");

        QTest::newRow("first view, no fade") << QStringList{"lobby"} << QList<int>{0} << 0 << -1;
        QTest::newRow("same key keeps its layer")
            << QStringList{"q1", "q1", "q1"} << QList<int>{0, 0, 0} << 0 << -1;
        QTest::newRow("new key fades to the other layer")
            << QStringList{"lobby", "q1"} << QList<int>{0, 1} << 1 << 0;
        QTest::newRow("fade ends: the old layer is emptied")
            << QStringList{"lobby", "q1", fadeEnds} << QList<int>{0, 1, 0} << 1 << -1;
        QTest::newRow("a second end empties nothing")
            << QStringList{"lobby", "q1", fadeEnds, fadeEnds} << QList<int>{0, 1, 0, -1} << 1 << -1;
        QTest::newRow("end without a fade empties nothing")
            << QStringList{"lobby", fadeEnds} << QList<int>{0, -1} << 0 << -1;
        // b is on layer 1 and layer 0 is still fading when c arrives. c takes layer 0 at once, so
        // layer 1 becomes the leaving one and is what the end empties.
        QTest::newRow("a new key during a fade takes the fading layer")
            << QStringList{"a", "b", "c", fadeEnds} << QList<int>{0, 1, 0, 1} << 0 << -1;
        // The first fade left layer 0 empty, so c goes there and layer 1 starts to leave.
        QTest::newRow("next key after a fade swaps back")
            << QStringList{"a", "b", fadeEnds, "c"} << QList<int>{0, 1, 0, 0} << 0 << 1;
        // The empty key gets layer 0, but a replaces it there without a fade. Only b moves to the
        // other layer.
        QTest::newRow("an empty key counts as nothing shown yet")
            << QStringList{"", "a", "b"} << QList<int>{0, 0, 1} << 1 << 0;
    }

    void turns()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, layers);
        QFETCH(int, current);
        QFETCH(int, leaving);
        CrossFadeTurns turns;
        QList<int> got;
        // Both calls return a layer number, so a single list records the whole sequence in order.
        for (const QString &step : steps)
            got.append(step == fadeEnds ? turns.finishFade() : turns.show(step));
        QCOMPARE(got, layers);
        QCOMPARE(turns.current(), current);
        QCOMPARE(turns.leaving(), leaving);
    }

    // The layers' bindings follow the turns, and only a real change wakes them.
    void announcesOnlyChanges()
    {
        CrossFadeTurns turns;
        QSignalSpy changed(&turns, &CrossFadeTurns::changed);
        turns.show(QStringLiteral("a"));
        QCOMPARE(changed.size(), 1);
        turns.show(QStringLiteral("a"));
        // The key is unchanged and no fade is running, so neither of these two calls may signal.
        turns.finishFade();
        QCOMPARE(changed.size(), 1);
        turns.show(QStringLiteral("b"));
        QCOMPARE(changed.size(), 2);
        turns.finishFade();
        QCOMPARE(changed.size(), 3);
    }
};

// The signals are delivered directly, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(TstCrossFadeTurns)
#include "tst_crossfadeturns.moc"
