/*
 * Checks how the settings record is read, written and copied. Reading is lenient about missing or
 * unknown keys and wrongly typed flags, but a textScale of the wrong type rejects the record.
 * Writing is compared byte for byte, then read back to show that nothing is lost on the way.
 */
#include "store/appsettings.h"

#include <QJsonDocument>
#include <QTest>

using qv::AppSettings;

class TstAppSettings : public QObject {
    Q_OBJECT
private slots:
    void readsTheStoredRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<double>("textScale");
        QTest::addColumn<bool>("signOutAfterTest");

        // This row fixes the defaults: not muted, scale 1.0, no sign-out after the test.
        QTest::newRow("empty object") << QByteArray("{}") << true << false << 1.0 << false;
        QTest::newRow("all set") << QByteArray(R"({"muted":true,"textScale":1.25,"signOutAfterTest":true})")
                                 << true << true << 1.25 << true;
        // The scale is held between 0.85 and 2: 3 becomes 2, 0.5 becomes 0.85, and 1.1 is inside
        // the range and stays.
        QTest::newRow("textScale 3 clamps to 2")
            << QByteArray(R"({"textScale":3})") << true << false << 2.0 << false;
        QTest::newRow("textScale 0.5 clamps to 0.85")
            << QByteArray(R"({"textScale":0.5})") << true << false << 0.85 << false;
        QTest::newRow("textScale 1.1 stays")
            << QByteArray(R"({"textScale":1.1})") << true << false << 1.1 << false;
        // Null counts as a missing scale and gives 1.0, while the rest of the record is still
        // read.
        QTest::newRow("textScale null")
            << QByteArray(R"({"muted":true,"textScale":null})") << true << true << 1.0 << false;
        // Even text that looks like a number is refused, and the two valid flags beside it are
        // lost with it.
        QTest::newRow("textScale text fails the whole record")
            << QByteArray(R"({"muted":true,"textScale":"1.25","signOutAfterTest":true})") << false << false
            << 1.0 << false;
        QTest::newRow("textScale array")
            << QByteArray(R"({"textScale":[1.25]})") << false << false << 1.0 << false;
        QTest::newRow("textScale object")
            << QByteArray(R"({"textScale":{}})") << false << false << 1.0 << false;
        QTest::newRow("textScale bool")
            << QByteArray(R"({"textScale":true})") << false << false << 1.0 << false;
        // A flag that is not a JSON boolean reads as false and does not fail the record, unlike
        // the scale.
        QTest::newRow("muted as text")
            << QByteArray(R"({"muted":"true","signOutAfterTest":"true"})") << true << false << 1.0 << false;
        QTest::newRow("muted as 1") << QByteArray(R"({"muted":1,"signOutAfterTest":1})") << true << false
                                    << 1.0 << false;
        QTest::newRow("unknown keys ignored")
            << QByteArray(R"({"volume":3,"signOutAfterTest":true})") << true << false << 1.0 << true;
    }
    void readsTheStoredRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, readable);
        QFETCH(bool, muted);
        QFETCH(double, textScale);
        QFETCH(bool, signOutAfterTest);

        const std::optional<AppSettings> settings =
            AppSettings::fromJson(QJsonDocument::fromJson(record).object());
        QCOMPARE(settings.has_value(), readable);
        // A rejected record has no settings to look at, so the remaining columns are not compared.
        if (!settings)
            return;
        QCOMPARE(settings->muted, muted);
        QCOMPARE(settings->textScale, textScale);
        QCOMPARE(settings->signOutAfterTest, signOutAfterTest);
    }

    void writesTheRecordInItsOrder_data()
    {
        QTest::addColumn<AppSettings>("settings");
        QTest::addColumn<QByteArray>("text");
        // The text keeps the field order and writes a whole scale as 1.0. QJsonDocument would sort
        // the keys and write 1, so its output would not match.
        QTest::newRow("defaults") << AppSettings{}
                                  << QByteArray(
                                         R"({"muted":false,"textScale":1.0,"signOutAfterTest":false})");
        QTest::newRow("changed") << AppSettings{.muted = true, .textScale = 1.25, .signOutAfterTest = true}
                                 << QByteArray(R"({"muted":true,"textScale":1.25,"signOutAfterTest":true})");
        QTest::newRow("two") << AppSettings{.muted = false, .textScale = 2, .signOutAfterTest = false}
                             << QByteArray(R"({"muted":false,"textScale":2.0,"signOutAfterTest":false})");
    }
    void writesTheRecordInItsOrder()
    {
        QFETCH(AppSettings, settings);
        QFETCH(QByteArray, text);
        QCOMPARE(settings.toJsonText(), text);
        // Comparing parsed objects ignores key order and number format, so this shows that both
        // writers hold the same values.
        QCOMPARE(QJsonDocument::fromJson(text).object(), settings.toJson());
        // The scales in these rows lie within the reading limits, so clamping does not alter them
        // on the way back.
        QCOMPARE(AppSettings::fromJson(settings.toJson()), settings);
    }

    void copyWithReplacesOnlyTheGivenFields()
    {
        // All three fields differ from their defaults, so a field reset by mistake would show up.
        const AppSettings base{.muted = true, .textScale = 1.5, .signOutAfterTest = true};
        QCOMPARE(base.copyWith(), base);
        QCOMPARE(base.copyWith(false),
                 (AppSettings{.muted = false, .textScale = 1.5, .signOutAfterTest = true}));
        // The copy keeps 3.0: the limit of 2 applies when a record is read, not here.
        QCOMPARE(base.copyWith(std::nullopt, 3.0),
                 (AppSettings{.muted = true, .textScale = 3.0, .signOutAfterTest = true}));
        // An empty optional means "keep", which lets false be passed as a real new value.
        QCOMPARE(base.copyWith(std::nullopt, std::nullopt, false),
                 (AppSettings{.muted = true, .textScale = 1.5, .signOutAfterTest = false}));
    }
};

QTEST_GUILESS_MAIN(TstAppSettings)
#include "tst_appsettings.moc"
