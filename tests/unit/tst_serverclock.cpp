/*
 * Checks how HTTP date texts become epoch milliseconds and how server time is kept as an offset
 * from local time. The offset is the server's time minus the local time at the moment it is noted,
 * and the current server time is local time plus that offset. HTTP dates set it until the first
 * valid hub time arrives, after which only hub times count until a reset. All this is static
 * state, so it is reset around every test, while a ManualClock fixes local time where a result
 * depends on it.
 */
#include "core/localclock.h"
#include "core/serverclock.h"
#include "support/manualclock.h"

#include <QTest>

using qv::ManualClock;
using qv::ServerClock;

namespace {
// Sun, 06 Nov 1994 08:49:37 GMT
constexpr qint64 kNov1994 = 784111777000;
} // namespace

class TstServerClock : public QObject {
    Q_OBJECT
private slots:
    void init() { ServerClock::reset(); }
    void cleanup() { ServerClock::reset(); }

    void parseHttpDate_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("expected"); // -1: unreadable
        QTest::newRow("IMF-fixdate") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << kNov1994;
        QTest::newRow("IMF-fixdate padded") << QByteArray("  Sun, 06 Nov 1994 08:49:37 GMT ") << kNov1994;
        QTest::newRow("RFC 850") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << kNov1994;
        QTest::newRow("asctime") << QByteArray("Sun Nov  6 08:49:37 1994") << kNov1994;
        // A one-digit day is padded with a second space, as in the row above, while a two-digit
        // day fills both places. Both forms have to parse.
        QTest::newRow("asctime two-digit day")
            << QByteArray("Wed Dec 16 06:00:00 2026") << qint64(1797400800000);
        QTest::newRow("leap day") << QByteArray("Thu, 29 Feb 2024 00:00:00 GMT") << qint64(1709164800000);
        // The epoch gives 0, a valid result, which is why the marker for unreadable text is -1.
        QTest::newRow("epoch") << QByteArray("Thu, 01 Jan 1970 00:00:00 GMT") << qint64(0);
        QTest::newRow("not GMT") << QByteArray("Sun, 06 Nov 1994 08:49:37 PST") << qint64(-1);
        // The shape is right, but February 2024 ends on the 29th, so the date itself has to be
        // checked too.
        QTest::newRow("no such day") << QByteArray("Fri, 30 Feb 2024 00:00:00 GMT") << qint64(-1);
        QTest::newRow("bad hour") << QByteArray("Sun, 06 Nov 1994 24:00:00 GMT") << qint64(-1);
        QTest::newRow("bad month") << QByteArray("Sun, 06 Foo 1994 08:49:37 GMT") << qint64(-1);
        QTest::newRow("bad weekday") << QByteArray("Sun., 06 Nov 1994 08:49:37 GMT") << qint64(-1);
        // A full weekday name belongs to the RFC 850 form only, so the forms may not be mixed.
        QTest::newRow("long weekday in IMF") << QByteArray("Sunday, 06 Nov 1994 08:49:37 GMT") << qint64(-1);
        // Qt's number conversion would accept "+6", so the parser has to insist on plain digits.
        QTest::newRow("signed number") << QByteArray("Sun, +6 Nov 1994 08:49:37 GMT") << qint64(-1);
        QTest::newRow("short time") << QByteArray("Sun, 06 Nov 1994 8:49:37 GMT") << qint64(-1);
        QTest::newRow("ISO") << QByteArray("1994-11-06T08:49:37Z") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
        QTest::newRow("garbage") << QByteArray("\xff\xfe not a date at all") << qint64(-1);
    }
    void parseHttpDate()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, expected);
        QCOMPARE(ServerClock::parseHttpDate(text).value_or(-1), expected);
    }

    void rfc850YearIsAtMostFiftyYearsAhead()
    {
        // The meaning of a two-digit year depends on the current year, so it is fixed at 2026.
        // Year 36 becomes 2036, ten years ahead. Year 77 would be 2077, 51 years ahead, and so
        // falls back to 1977.
        ManualClock clock(1797400800000); // 2026
        QCOMPARE(ServerClock::parseHttpDate("Tuesday, 01-Jan-36 00:00:00 GMT").value_or(-1),
                 qint64(2082758400000)); // 2036
        QCOMPARE(ServerClock::parseHttpDate("Saturday, 01-Jan-77 00:00:00 GMT").value_or(-1),
                 qint64(220924800000)); // 1977
    }

    void startsAtLocalTime()
    {
        ManualClock clock(1'000'000);
        QCOMPARE(ServerClock::nowMs(), qint64(1'000'000));
        QCOMPARE(ServerClock::now(), QDateTime::fromMSecsSinceEpoch(1'000'000));
        QVERIFY(!ServerClock::hubClockSeen());
    }

    void noteMsSetsTheOffset_data()
    {
        QTest::addColumn<qint64>("serverMs");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("hubSeen");
        // 1'005'000 from the hub against a local 1'000'000 gives an offset of 5'000.
        QTest::newRow("ahead") << qint64(1'005'000) << qint64(5'000) << true;
        QTest::newRow("behind") << qint64(990'000) << qint64(-10'000) << true;
        // Zero and negative values are no times. They change neither the offset nor the flag, so
        // HTTP dates would still count after them.
        QTest::newRow("zero ignored") << qint64(0) << qint64(0) << false;
        QTest::newRow("negative ignored") << qint64(-7) << qint64(0) << false;
    }
    void noteMsSetsTheOffset()
    {
        QFETCH(qint64, serverMs);
        QFETCH(qint64, offset);
        QFETCH(bool, hubSeen);
        ManualClock clock(1'000'000);
        ServerClock::noteMs(serverMs);
        QCOMPARE(ServerClock::offsetMs(), offset);
        QCOMPARE(ServerClock::hubClockSeen(), hubSeen);
        // Local time moves on while the offset stays as noted: in the "ahead" row the server time
        // becomes 1'000'250 + 5'000 = 1'005'250.
        clock.advance(250);
        QCOMPARE(ServerClock::nowMs(), 1'000'250 + offset);
    }

    void laterHubTimesReplaceTheOffset()
    {
        ManualClock clock(1'000'000);
        ServerClock::noteMs(1'005'000);
        // The latest hub time wins outright, even when it is earlier than the one before. Nothing
        // is averaged, and an invalid time leaves the last good offset.
        ServerClock::noteMs(1'002'000);
        QCOMPARE(ServerClock::offsetMs(), qint64(2'000));
        ServerClock::noteMs(0);
        QCOMPARE(ServerClock::offsetMs(), qint64(2'000));
    }

    void httpDatesCountUntilTheHubSpeaks()
    {
        // Local time is three seconds behind the header, so noting it gives an offset of 3'000.
        ManualClock clock(kNov1994 - 3'000);
        ServerClock::note("Sun, 06 Nov 1994 08:49:37 GMT");
        QCOMPARE(ServerClock::offsetMs(), qint64(3'000));
        // Text that cannot be read keeps the offset already known and does not clear it.
        ServerClock::note("garbage");
        QCOMPARE(ServerClock::offsetMs(), qint64(3'000));
        ServerClock::note(QByteArray());
        QCOMPARE(ServerClock::offsetMs(), qint64(3'000));

        // Local time is still kNov1994 - 3'000, so the hub's time gives 500 + 3'000 = 3'500. The
        // header after it is a minute later and would give 63'000, but is ignored because the hub
        // has spoken.
        ServerClock::noteMs(kNov1994 + 500);
        ServerClock::note("Sun, 06 Nov 1994 08:50:37 GMT");
        QCOMPARE(ServerClock::offsetMs(), qint64(3'500));
        QCOMPARE(ServerClock::nowMs(), kNov1994 + 500);
    }

    void resetForgetsTheHub()
    {
        ManualClock clock(1'000);
        // Gives an offset of 1'000 and marks the hub as seen. The reset has to undo both, or later
        // HTTP dates would still be ignored.
        ServerClock::noteMs(2'000);
        ServerClock::reset();
        QCOMPARE(ServerClock::offsetMs(), qint64(0));
        QVERIFY(!ServerClock::hubClockSeen());
    }
};

QTEST_GUILESS_MAIN(TstServerClock)
#include "tst_serverclock.moc"
