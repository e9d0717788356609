/*
 * Checks the lenient readers that turn JSON values into C++ types. Each row writes a value as JSON
 * text, which a helper parses before the reader under test gets it; the word absent is used for a
 * value that is missing. The rows fix three possible outcomes for input that does not fit: a
 * fallback or empty result, a clamped number, or a JsonReadError. Which one applies depends on the
 * reader and on why the value does not fit.
 */
#include "api/jsonreaders.h"
#include "support/testjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using qv::JsonReadError;
using qv::test::jsonValue;

class TstJsonReaders : public QObject {
    Q_OBJECT
private slots:
    void asInt_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("fallback");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "7" << qint64(-1) << qint64(7);
        // Halves round away from zero, for numbers and for text alike: 7.5 gives 8, -7.5 gives -8
        // and the text -2.5 gives -3.
        QTest::newRow("half rounds up") << "7.5" << qint64(-1) << qint64(8);
        QTest::newRow("negative half rounds away from zero") << "-7.5" << qint64(-1) << qint64(-8);
        QTest::newRow("below half rounds down") << "7.49" << qint64(-1) << qint64(7);
        QTest::newRow("integral double") << "3.0" << qint64(-1) << qint64(3);
        // This is 2^53 + 1, the first whole number a double cannot hold. A detour through double
        // anywhere on the way would give 9007199254740992.
        QTest::newRow("large integer kept exactly")
            << "9007199254740993" << qint64(-1) << qint64(9007199254740993LL);
        QTest::newRow("text") << "\"12\"" << qint64(-1) << qint64(12);
        QTest::newRow("text with spaces") << "\"  12 \"" << qint64(-1) << qint64(12);
        QTest::newRow("decimal text") << "\"12.4\"" << qint64(-1) << qint64(12);
        QTest::newRow("decimal text half") << "\"-2.5\"" << qint64(-1) << qint64(-3);
        // Hex needs the 0x prefix, in either case, with an optional sign before it and spaces
        // around it. A leading zero alone does not mean octal, so 012 is 12 and not 10.
        QTest::newRow("hex text") << "\"0x1F\"" << qint64(-1) << qint64(31);
        QTest::newRow("hex text upper prefix") << "\" 0XfF \"" << qint64(-1) << qint64(255);
        QTest::newRow("negative hex text") << "\"-0x10\"" << qint64(-1) << qint64(-16);
        QTest::newRow("leading zero is decimal") << "\"012\"" << qint64(-1) << qint64(12);
        QTest::newRow("exponent text") << "\"1e3\"" << qint64(-1) << qint64(1000);
        // A prefix without digits is not read as zero; it gives the fallback.
        QTest::newRow("bare hex prefix") << "\"0x\"" << qint64(-1) << qint64(-1);
        QTest::newRow("not a number") << "\"twelve\"" << qint64(-1) << qint64(-1);
        // Text naming a value that is not finite counts as not a number and gives the fallback. It
        // does not raise, unlike a finite number that is too large.
        QTest::newRow("NaN text") << "\"NaN\"" << qint64(-1) << qint64(-1);
        QTest::newRow("inf text") << "\"-inf\"" << qint64(-1) << qint64(-1);
        QTest::newRow("Infinity text") << "\"Infinity\"" << qint64(-1) << qint64(-1);
        // The fallback here is 5 and not -1, which shows that the caller's own value comes back.
        QTest::newRow("empty text") << "\"\"" << qint64(5) << qint64(5);
        // A boolean is not converted to 1 or 0, and an array is not unwrapped, even with a single
        // number in it.
        QTest::newRow("true") << "true" << qint64(-1) << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1) << qint64(-1);
        QTest::newRow("absent") << "absent" << qint64(-1) << qint64(-1);
        QTest::newRow("absent default fallback") << "absent" << qint64(0) << qint64(0);
        QTest::newRow("array") << "[1]" << qint64(-1) << qint64(-1);
        QTest::newRow("object") << "{\"a\":1}" << qint64(-1) << qint64(-1);
    }
    void asInt()
    {
        QFETCH(QString, value);
        QFETCH(qint64, fallback);
        QFETCH(qint64, expected);
        QCOMPARE(qv::asInt(jsonValue(value), fallback), expected);
    }

    // Too large a number raises instead of giving the fallback, so a caller can tell it from a
    // missing value. A qint64 ends near 9.22e18, so -1e19 is already out of range, and the text
    // form is held to the same limit.
    void asIntRaisesForValuesNoWholeNumberCanHold_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("beyond 64 bits") << "1e300";
        QTest::newRow("beyond 64 bits text") << "\"-1e19\"";
    }
    void asIntRaisesForValuesNoWholeNumberCanHold()
    {
        QFETCH(QString, value);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, qv::asInt(jsonValue(value)));
    }

    void asInt32Clamps()
    {
        // 1e12 fits in 64 bits but not in 32, where the largest value is 2147483647, so this
        // reader returns the nearest limit and does not raise.
        QCOMPARE(qv::asInt32(jsonValue("1e12")), std::numeric_limits<int>::max());
        QCOMPARE(qv::asInt32(jsonValue("-1e12")), std::numeric_limits<int>::min());
        QCOMPARE(qv::asInt32(jsonValue("null"), 4), 4);
    }

    void asBool_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("text true") << "\"true\"" << true;
        QTest::newRow("false") << "false" << false;
        // Only the boolean true and the exact lower-case text "true" count as true. There is no
        // trimming and no case folding, and the number 1 is false, so asBool is stricter than the
        // number readers.
        QTest::newRow("text True") << "\"True\"" << false;
        QTest::newRow("text TRUE") << "\"TRUE\"" << false;
        QTest::newRow("text yes") << "\"yes\"" << false;
        QTest::newRow("text 1") << "\"1\"" << false;
        QTest::newRow("text true with space") << "\" true\"" << false;
        QTest::newRow("number 1") << "1" << false;
        QTest::newRow("null") << "null" << false;
        QTest::newRow("absent") << "absent" << false;
    }
    void asBool()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        QCOMPARE(qv::asBool(jsonValue(value)), expected);
    }

    void asDouble_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << "2.25" << true << 2.25;
        QTest::newRow("integer") << "4" << true << 4.0;
        QTest::newRow("text") << "\"3.5\"" << true << 3.5;
        QTest::newRow("text with spaces") << "\" 3.5 \"" << true << 3.5;
        // Here there is no fallback: what cannot be read gives an empty optional. The 0.0 in these
        // rows is a filler that is never compared.
        QTest::newRow("not a number") << "\"abc\"" << false << 0.0;
        QTest::newRow("NaN text") << "\"nan\"" << false << 0.0;
        QTest::newRow("true") << "true" << false << 0.0;
        QTest::newRow("null") << "null" << false << 0.0;
        QTest::newRow("absent") << "absent" << false << 0.0;
    }
    void asDouble()
    {
        QFETCH(QString, value);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const auto d = qv::asDouble(jsonValue(value));
        QCOMPARE(d.has_value(), present);
        // An empty optional must not be dereferenced, so the value is compared only where one is
        // expected.
        if (present)
            QCOMPARE(*d, expected);
    }

    void asString_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Text passes through unchanged, outer spaces included, whereas the number readers ignore
        // such spaces.
        QTest::newRow("text") << "\" a b \""
                              << " a b ";
        QTest::newRow("integer") << "42"
                                 << "42";
        QTest::newRow("decimal") << "0.1"
                                 << "0.1";
        // A double with a whole value is written without its fraction, so 7.0 and 7 read as the
        // same string.
        QTest::newRow("integral double") << "7.0"
                                         << "7";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("false") << "false"
                               << "false";
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("absent") << "absent"
                                << "";
        // Arrays and objects come back as compact JSON: the spaces of the input are gone, while
        // nulls inside are kept.
        QTest::newRow("array") << "[1, \"a\"]"
                               << "[1,\"a\"]";
        QTest::newRow("object") << "{\"k\": [true, null]}"
                                << "{\"k\":[true,null]}";
        // The digits must survive here as well; formatting the number as a double would lose the
        // final 3.
        QTest::newRow("whole number beyond a double's exact range") << "9007199254740993"
                                                                     << "9007199254740993";
        QTest::newRow("negative") << "-3"
                                  << "-3";
        QTest::newRow("large double") << "1.5e300"
                                      << "1.5e+300";
    }
    void asString()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(qv::asString(jsonValue(value)), expected);
    }

    void asStringList_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // A null entry is dropped and does not become an empty string, so the result can be
        // shorter than the array. The other entries are converted as asString does it, 1 becoming
        // "1".
        QTest::newRow("mixed") << "[1, null, \"a\"]" << QStringList{"1", "a"};
        QTest::newRow("bools and texts") << "[true, \" x \"]" << QStringList{"true", " x "};
        // A single text is not wrapped into a list of one; whatever is not an array gives an empty
        // list.
        QTest::newRow("not an array") << "\"a\"" << QStringList{};
        QTest::newRow("object") << "{\"a\": \"b\"}" << QStringList{};
        QTest::newRow("absent") << "absent" << QStringList{};
    }
    void asStringList()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        QCOMPARE(qv::asStringList(jsonValue(value)), expected);
    }

    void asMapAndMapList()
    {
        QVERIFY(!qv::asMap(jsonValue("[1]")));
        QVERIFY(!qv::asMap(jsonValue("null")));
        QVERIFY(!qv::asMap(jsonValue("absent")));
        QCOMPARE(qv::asMap(jsonValue("{\"a\": 1}"))->value("a").toInt(), 1);

        // Of the six entries only the two objects are kept, in their order. The number, null, text
        // and empty array are skipped without an error, so positions in the result need not match
        // those in the JSON.
        const auto list = qv::asMapList(jsonValue("[{\"a\": 1}, 2, null, \"x\", [], {\"a\": 2}]"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).value("a").toInt(), 1);
        QCOMPARE(list.at(1).value("a").toInt(), 2);
        QVERIFY(qv::asMapList(jsonValue("{\"a\": 1}")).isEmpty());
    }

    void asDate_data()
    {
        QTest::addColumn<QString>("value");
        // An invalid QDateTime in this column means that the reader must return no date.
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        const QDateTime utc(QDate(2024, 5, 1), QTime(10, 30, 0), Qt::UTC);
        QTest::newRow("utc") << "\"2024-05-01T10:30:00Z\"" << utc;
        QTest::newRow("with milliseconds") << "\"2024-05-01T10:30:00.250Z\"" << utc.addMSecs(250);
        // 12:30 at two hours ahead of UTC is 10:30 UTC, the same instant as in the first row.
        QTest::newRow("with offset") << "\"2024-05-01T12:30:00+02:00\"" << utc;
        // Without an offset the time is taken in the zone of the machine. The expected value is
        // built in local time too, so the row holds in whatever zone the test runs.
        QTest::newRow("without offset is local")
            << "\"2024-05-01T10:30:00\"" << QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0), Qt::LocalTime);
        QTest::newRow("date alone is local midnight")
            << "\"2024-05-01\"" << QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime);
        // A whole number is read as milliseconds since 1970 in UTC; this one is 2024-05-01 10:30.
        QTest::newRow("epoch ms") << "1714559400000" << utc;
        // Zero is a real instant, the epoch itself, and must not be taken for a missing date.
        QTest::newRow("zero ms") << "0" << QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        QTest::newRow("garbage") << "\"yesterday\"" << QDateTime();
        // The text has the right shape but February has no 30th; the day is not rolled over into
        // March.
        QTest::newRow("impossible date") << "\"2024-02-30\"" << QDateTime();
        QTest::newRow("empty") << "\"\"" << QDateTime();
        QTest::newRow("fractional number") << "1.5" << QDateTime();
        QTest::newRow("true") << "true" << QDateTime();
        QTest::newRow("null") << "null" << QDateTime();
        QTest::newRow("absent") << "absent" << QDateTime();
    }
    void asDate()
    {
        QFETCH(QString, value);
        QFETCH(QDateTime, expected);
        const auto d = qv::asDate(jsonValue(value));
        QCOMPARE(d.has_value(), expected.isValid());
        if (d) {
            // The instants are compared as milliseconds, because the expected values are partly
            // UTC and partly local. The next check then makes sure that the reader always hands
            // out local time.
            QCOMPARE(d->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            QCOMPARE(d->timeSpec(), Qt::LocalTime);
        }
    }

    void asDateBeyondTheCalendarRaises()
    {
        // A number too large for a date raises, while 1.5 or unreadable text only gives no date.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, qv::asDate(jsonValue("1e300")));
    }

    void firstPresentSkipsMissingAndNull()
    {
        const QJsonObject o = qv::asMap(jsonValue("{\"a\": null, \"b\": 0, \"c\": 1}")).value();
        // The order of the keys decides: x is missing and a is null, so b wins before c is looked
        // at. Its 0 counts as present, since only missing and null are skipped.
        QCOMPARE(qv::firstPresent(o, {u"x", u"a", u"b", u"c"}), QJsonValue(0));
        // When no key has a value the result is undefined, even though a exists and holds null.
        QVERIFY(qv::firstPresent(o, {u"x", u"a"}).isUndefined());
    }
};

QTEST_GUILESS_MAIN(TstJsonReaders)
#include "tst_jsonreaders.moc"
