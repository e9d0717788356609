/*
 * Checks that a ManualClock takes over LocalClock's time while in scope and gives it back on
 * leaving.
 */
#include "core/localclock.h"
#include "support/manualclock.h"

#include <QTest>

class TstLocalClock : public QObject {
    Q_OBJECT
private slots:
    void manualClockReplacesAndRestoresTheSystemClock()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        {
            qv::ManualClock clock(1'000);
            QCOMPARE(qv::LocalClock::nowMs(), 1'000);
            clock.advance(250);
            QCOMPARE(qv::LocalClock::nowMs(), 1'250);
        }
        // The manual 1250 ms is far below this, so it passes once the system clock answers again.
        QVERIFY(qv::LocalClock::nowMs() >= before);
    }
};

QTEST_GUILESS_MAIN(TstLocalClock)
#include "tst_localclock.moc"
