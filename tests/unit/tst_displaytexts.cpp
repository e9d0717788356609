/*
 * Pins the exact English wording and rounding of the texts made from times, numbers, badges and
 * names, then checks that QML reaches the same results. The table-driven cases come in pairs: Qt
 * Test runs the slot ending in _data first, then the slot of the same name once per row, which
 * reads its cells back by column name. Relative times need a fixed "now", so a ManualClock is
 * created before such a text is asked for and stays alive until it has been made. The last slot
 * goes through a QML engine instead of calling the functions directly.
 */
#include "core/localclock.h"
#include "support/manualclock.h"
#include "ui/displaytexts.h"
#include "ui/initials.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

// All in milliseconds, and 64 bits wide because 400 * day is 34,560,000,000, more than a 32-bit
// int holds.
constexpr qint64 sec = 1000;
constexpr qint64 min = 60 * sec;
constexpr qint64 hour = 60 * min;
constexpr qint64 day = 24 * hour;

// Local noon on 5 March 2025.
QDateTime marchFifth()
{
    // Without a time zone argument QDateTime means local time, so the expected texts hold whatever
    // zone the machine is set to.
    return QDateTime(QDate(2025, 3, 5), QTime(12, 0));
}

} // namespace

class TstDisplayTexts : public QObject {
    Q_OBJECT
private slots:
    void relativeTime_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("now") << qint64(0) << "just now";
        QTest::newRow("59 s") << 59 * sec << "just now";
        QTest::newRow("60 s") << min << "1 min ago";
        // Units are cut off, not rounded: 3599 s is still 59 min.
        QTest::newRow("59 min 59 s") << 59 * min + 59 * sec << "59 min ago";
        QTest::newRow("60 min") << hour << "1 h ago";
        QTest::newRow("23 h 59 min") << 23 * hour + 59 * min << "23 h ago";
        // "yesterday" goes by elapsed time, from 24 h up to 48 h, not by the calendar: 23 h 59 min
        // after noon is already 6 March, yet the row above expects hours.
        QTest::newRow("24 h") << day << "yesterday";
        QTest::newRow("47 h 59 min") << 47 * hour + 59 * min << "yesterday";
        QTest::newRow("48 h") << 2 * day << "2 days ago";
        QTest::newRow("6 d 23 h") << 6 * day + 23 * hour << "6 days ago";
        // From seven days on the text is the date of the time itself, not of the clock, which
        // stands at 12 March here.
        QTest::newRow("7 d") << 7 * day << "5 Mar";
        // The year is left out even when the clock is already in the next one, April 2026 here.
        QTest::newRow("400 d") << 400 * day << "5 Mar";
        // A time slightly ahead of the clock must not give negative minutes.
        QTest::newRow("5 min in the future") << -5 * min << "just now";
    }

    void relativeTime()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, expected);
        const QDateTime time = marchFifth();
        // The clock isn't passed on: relativeTime() picks up its "now" while this object exists,
        // so it has to be created before the call.
        qv::ManualClock clock(time.toMSecsSinceEpoch() + elapsedMs);
        QCOMPARE(qv::relativeTime(time), expected);
    }

    void dateTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("afternoon") << QDateTime(QDate(2025, 3, 5), QTime(15, 7)) << "5 Mar 2025, 3:07 PM";
        // Hour 0 is written as 12 AM, and the minute is padded to two digits while the hour isn't.
        QTest::newRow("after midnight")
            << QDateTime(QDate(2025, 3, 5), QTime(0, 5)) << "5 Mar 2025, 12:05 AM";
        QTest::newRow("noon") << QDateTime(QDate(2024, 12, 31), QTime(12, 0)) << "31 Dec 2024, 12:00 PM";
        QTest::newRow("morning") << QDateTime(QDate(2026, 9, 15), QTime(9, 41)) << "15 Sep 2026, 9:41 AM";
        // The same instant as the first row, carried as UTC. It must be converted back before
        // formatting; on a machine that runs on UTC the two rows can't differ.
        QTest::newRow("utc shown in local time")
            << QDateTime(QDate(2025, 3, 5), QTime(15, 7)).toUTC() << "5 Mar 2025, 3:07 PM";
        QTest::newRow("invalid") << QDateTime() << "";
    }

    void dateTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        QCOMPARE(qv::dateTime(time), expected);
    }

    // The machine's language must not leak into the English patterns.
    void datesStayEnglishUnderAnotherLocale()
    {
        // A default-constructed QLocale takes on the current default, so this keeps what has to be
        // put back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
        const QDateTime time = marchFifth();
        // Eight days is past the seven-day limit, so relativeTime() has to write a month name, the
        // part a locale could translate.
        qv::ManualClock clock(time.toMSecsSinceEpoch() + 8 * day);
        const QString relative = qv::relativeTime(time);
        const QString full = qv::dateTime(time);
        // The default is restored before the comparisons, because a failing QCOMPARE returns from
        // the slot at once and would leave Hindi set for the slots after it.
        QLocale::setDefault(before);
        QCOMPARE(relative, QStringLiteral("5 Mar"));
        QCOMPARE(full, QStringLiteral("5 Mar 2025, 12:00 PM"));
    }

    void relativeTimeOfInvalidIsEmpty() { QCOMPARE(qv::relativeTime(QDateTime()), QString()); }

    void percent_data()
    {
        // QTestData checks a cell's type against its column, so the rows spell out
        // std::optional<double> instead of giving a bare double.
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << std::optional<double>() << QString::fromUtf8("\u2013");
        // NaN counts as no value and gets the same dash as an empty optional.
        QTest::newRow("NaN") << std::optional<double>(std::nan("")) << QString::fromUtf8("\u2013");
        QTest::newRow("0") << std::optional<double>(0.0) << "0";
        QTest::newRow("-0") << std::optional<double>(-0.0) << "0";
        // Just an exact zero loses its decimal: 0.04 rounds to zero but still reads "0.0".
        QTest::newRow("0.04") << std::optional<double>(0.04) << "0.0";
        QTest::newRow("0.4") << std::optional<double>(0.4) << "0.4";
        // 7.25 is exact in binary, so this is a true tie; rounding half to even would give 7.2.
        QTest::newRow("7.25 half away") << std::optional<double>(7.25) << "7.3";
        QTest::newRow("9.94") << std::optional<double>(9.94) << "9.9";
        // The number of decimals is chosen before rounding: 9.96 is below 10 and keeps one, giving
        // "10.0", while 10 itself reads "10".
        QTest::newRow("9.96") << std::optional<double>(9.96) << "10.0";
        QTest::newRow("10") << std::optional<double>(10.0) << "10";
        QTest::newRow("10.5 half away") << std::optional<double>(10.5) << "11";
        QTest::newRow("66.666") << std::optional<double>(66.666) << "67";
        QTest::newRow("99.5") << std::optional<double>(99.5) << "100";
        QTest::newRow("100") << std::optional<double>(100.0) << "100";
    }

    void percent()
    {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, expected);
        QCOMPARE(qv::percent(value), expected);
    }

    void seconds_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        // Unlike percent(), an exact zero keeps its decimal here.
        QTest::newRow("0") << qint64(0) << "0.0";
        QTest::newRow("49") << qint64(49) << "0.0";
        QTest::newRow("999") << qint64(999) << "1.0";
        QTest::newRow("4230") << qint64(4230) << "4.2";
        QTest::newRow("4250 half away") << qint64(4250) << "4.3";
        // 9.999 s is below ten seconds, so it keeps one decimal even though it rounds up to 10.
        QTest::newRow("9999") << qint64(9999) << "10.0";
        QTest::newRow("10000") << qint64(10000) << "10";
        QTest::newRow("10499") << qint64(10499) << "10";
        QTest::newRow("12500 half away") << qint64(12500) << "13";
        QTest::newRow("61234") << qint64(61234) << "61";
        // Ties go away from zero on the negative side too: -42.5 tenths become -43.
        QTest::newRow("-4250") << qint64(-4250) << "-4.3";
        // A negative value that rounds to zero must lose its sign, not read "-0.0".
        QTest::newRow("-40") << qint64(-40) << "0.0";
        // The smallest qint64 can't be negated without overflow, and a double of this size moves
        // in steps of 2, so the ".8" can't survive a conversion to double. One decimal is expected
        // despite the huge magnitude.
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << "-9223372036854775.8";
    }

    void seconds()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QCOMPARE(qv::seconds(ms), expected);
    }

    void badgeLabel_data()
    {
        QTest::addColumn<qv::LiveBadge>("badge");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gold") << qv::LiveBadge::Gold << "Gold";
        QTest::newRow("silver") << qv::LiveBadge::Silver << "Silver";
        QTest::newRow("bronze") << qv::LiveBadge::Bronze << "Bronze";
        QTest::newRow("none") << qv::LiveBadge::None << "";
    }

    void badgeLabel()
    {
        QFETCH(qv::LiveBadge, badge);
        QFETCH(QString, expected);
        QCOMPARE(qv::badgeLabel(badge), expected);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "ada lovelace"
                                   << "AL";
        // One word gives one letter; it isn't taken as both first and last.
        QTest::newRow("one word between spaces") << "  Ravi  "
                                                 << "R";
        // The first and last words count, those between are skipped.
        QTest::newRow("three words") << "Mary Ann Smith"
                                     << "MS";
        // The no-break space U+00A0 separates words like the tab and the line break do.
        QTest::newRow("runs of mixed white space") << "\tMary \n  Ann\u00a0 smith "
                                                   << "MS";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("spaces only") << "   "
                                     << "?";
        QTest::newRow("accented") << QString::fromUtf8("émile zola") << QString::fromUtf8("ÉZ");
        // The letter and U+0301 are two code points but one character; taking the first code point
        // alone would give "EZ".
        QTest::newRow("accent as combining mark")
            << QString::fromUtf8("e\u0301mile zola") << QString::fromUtf8("ÉZ");
        QTest::newRow("cyrillic") << QString::fromUtf8("анна каренина") << QString::fromUtf8("АК");
        // Both words start with a consonant followed by a vowel sign. The sign is dropped, unlike
        // the accent above, and the script has no upper case to turn to.
        QTest::newRow("devanagari") << QString::fromUtf8("राम कुमार") << QString::fromUtf8("रक");
        // A letter outside the basic plane is one character, not half of a surrogate pair.
        QTest::newRow("surrogate pair")
            << QString::fromUtf8("\U00010428\U00010429 zola") << QString::fromUtf8("\U00010400Z");
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(qv::initials(name), expected);
    }

    void qmlReachesTextsAndFormatters()
    {
        // Must be in place before create(), which evaluates the bindings; noon plus three hours
        // gives the "3 h ago" below.
        qv::ManualClock clock(marchFifth().toMSecsSinceEpoch() + 3 * hour);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Script months count from zero, so new Date(2025, 2, 5, ...) is 5 March, in local time
        // like marchFifth(). The strings are bound to properties so that C++ can read them back by
        // name.
        component.setData(R"(
            import QtQml
            import Quorvant
            QtObject {
                property string title: L10n.appTitle
                property string count: L10n.questionsCount(1)
                property string summary: L10n.selectedSummary(2, 1)
                property string pct: Format.percent(66.666)
                property string nothing: Format.percent(undefined)
                property string nul: Format.percent(null)
                property string secs: Format.seconds(4230)
                property string badge: Format.badgeLabel(Live.LiveBadge.Silver)
                property string ago: Format.relativeTime(new Date(2025, 2, 5, 12, 0))
                property string when: Format.dateTime(new Date(2025, 2, 5, 15, 7))
                property string avatar: Format.initials("ada lovelace")
            })",
                          QUrl());
        // The caller owns what create() returns. Declared after the engine, the object is
        // destroyed before it.
        std::unique_ptr<QObject> object(component.create());
        // Stops the slot on a null object before its properties are read, and shows the QML error,
        // such as an unknown import or a syntax error.
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Quorvant Teacher"));
        QCOMPARE(object->property("count").toString(), QStringLiteral("1 question"));
        // Each count picks its own plural form.
        QCOMPARE(object->property("summary").toString(), QString::fromUtf8("2 batches · 1 student"));
        QCOMPARE(object->property("pct").toString(), QStringLiteral("67"));
        // Script undefined and null both have to arrive as "no value", not as 0.
        QCOMPARE(object->property("nothing").toString(), QString::fromUtf8("\u2013"));
        QCOMPARE(object->property("nul").toString(), QString::fromUtf8("\u2013"));
        QCOMPARE(object->property("secs").toString(), QStringLiteral("4.2"));
        QCOMPARE(object->property("badge").toString(), QStringLiteral("Silver"));
        QCOMPARE(object->property("ago").toString(), QStringLiteral("3 h ago"));
        QCOMPARE(object->property("when").toString(), QStringLiteral("5 Mar 2025, 3:07 PM"));
        QCOMPARE(object->property("avatar").toString(), QStringLiteral("AL"));
    }
};

// A QCoreApplication is enough, since the QML above creates no visual items. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstDisplayTexts)
#include "tst_displaytexts.moc"
