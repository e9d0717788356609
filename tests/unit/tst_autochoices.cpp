/*
 * Checks the rules behind the choices a person gets for automatic running: which seconds are on
 * offer, how they are worded, when a run needs nobody, and how one setting is changed. Each slot
 * ending in _data fills a table, and Qt Test then calls the slot of the same name once per row.
 * The functions under test are static and take the settings as a value, so the slots share no
 * state and need no order.
 */
#include "features/auto/autochoices.h"

#include <QTest>

using qv::AutoChoices;
using qv::AutoSettings;

class TestAutoChoices : public QObject {
    Q_OBJECT

private slots:
    void choices_data()
    {
        QTest::addColumn<AutoSettings>("settings");
        QTest::addColumn<QList<int>>("pause");
        QTest::addColumn<QList<int>>("start");

        // The expected lists are the plain ones, so the default settings add no entry of their
        // own.
        QTest::newRow("defaults") << AutoSettings{} << QList<int>{5, 8, 10, 15, 20, 30}
                                  << QList<int>{0, 60, 120, 300, 600};
        QTest::newRow("12 s on the answer joins in order")
            << AutoSettings{.revealSeconds = 12} << QList<int>{5, 8, 10, 12, 15, 20, 30}
            << QList<int>{0, 60, 120, 300, 600};
        QTest::newRow("90 s first question joins in order")
            << AutoSettings{.autoStartSeconds = 90} << QList<int>{5, 8, 10, 15, 20, 30}
            << QList<int>{0, 60, 90, 120, 300, 600};
        // Each value goes into its own list by size: 3 comes before the smallest pause and 900
        // after the largest start delay.
        QTest::newRow("values beyond the list")
            << AutoSettings{.revealSeconds = 3, .autoStartSeconds = 900}
            << QList<int>{3, 5, 8, 10, 15, 20, 30} << QList<int>{0, 60, 120, 300, 600, 900};
    }

    void choices()
    {
        QFETCH(AutoSettings, settings);
        QFETCH(QList<int>, pause);
        QFETCH(QList<int>, start);
        // Both functions return variants, as QML lists need, so they are unpacked to plain numbers
        // that a failed comparison can print.
        const auto ints = [](const QVariantList &values) {
            QList<int> out;
            for (const QVariant &v : values)
                out << v.toInt();
            return out;
        };
        QCOMPARE(ints(AutoChoices::pauseChoices(settings)), pause);
        QCOMPARE(ints(AutoChoices::startChoices(settings)), start);
    }

    void labels_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("pause");
        QTest::newRow("0") << 0 << "When I press Start"
                           << "0 s";
        QTest::newRow("60") << 60 << "By itself after 1 minute"
                            << "60 s";
        // Only whole minutes get the sentence form. 90 s is one and a half minutes, so the start
        // label falls back to seconds.
        QTest::newRow("90") << 90 << "90 s"
                            << "90 s";
        QTest::newRow("120") << 120 << "By itself after 2 minutes"
                             << "120 s";
        QTest::newRow("600") << 600 << "By itself after 10 minutes"
                             << "600 s";
    }

    void labels()
    {
        QFETCH(int, seconds);
        // QTEST compares with the named column of the current row, so the two texts need no
        // QFETCH.
        QTEST(AutoChoices::startLabel(seconds), "start");
        QTEST(AutoChoices::pauseLabel(seconds), "pause");
    }

    void runsAlone_data()
    {
        QTest::addColumn<AutoSettings>("settings");
        QTest::addColumn<bool>("alone");
        QTest::newRow("both on, delayed start")
            << AutoSettings{.autoReveal = true, .autoNext = true, .autoStartSeconds = 60} << true;
        // The start delay is left at its default here, which counts as a start by hand, so the two
        // other switches are not enough.
        QTest::newRow("both on, teacher starts")
            << AutoSettings{.autoReveal = true, .autoNext = true} << false;
        QTest::newRow("no auto reveal") << AutoSettings{.autoNext = true, .autoStartSeconds = 60} << false;
        QTest::newRow("no auto next") << AutoSettings{.autoReveal = true, .autoStartSeconds = 60} << false;
    }

    void runsAlone()
    {
        QFETCH(AutoSettings, settings);
        QFETCH(bool, alone);
        QCOMPARE(AutoChoices::runsAlone(settings), alone);
    }

    void eachChangeReplacesOneValue()
    {
        const AutoSettings given{
            .autoReveal = false, .autoNext = true, .revealSeconds = 12, .autoStartSeconds = 90};
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(AutoChoices::withAutoReveal(given, true),
                 (AutoSettings{
                     .autoReveal = true, .autoNext = true, .revealSeconds = 12, .autoStartSeconds = 90}));
        // Turning auto next off keeps the seconds on the answer.
        QCOMPARE(AutoChoices::withAutoNext(given, false),
                 (AutoSettings{
                     .autoReveal = false, .autoNext = false, .revealSeconds = 12, .autoStartSeconds = 90}));
        QCOMPARE(AutoChoices::withRevealSeconds(given, 5).revealSeconds, 5);
        QCOMPARE(AutoChoices::withRevealSeconds(given, 12), given);
        QCOMPARE(AutoChoices::withAutoStartSeconds(given, 0).autoStartSeconds, 0);
        // The calls above returned changed copies, so the value passed in still holds 12.
        QCOMPARE(given.revealSeconds, 12);
    }
};

QTEST_MAIN(TestAutoChoices)
#include "tst_autochoices.moc"
