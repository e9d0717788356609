/*
 * Checks the English texts of the program and the choice of language. The first test compares each
 * text, built with sample arguments, with its full wording, so a change of wording has to be made
 * here too. The second walks the properties by reflection and needs no list of them. The others
 * cover the two steps from a user's locale to a text object: resolve turns the locale into a
 * supported one, and lookupL10n then returns its texts.
 */
#include "l10n/l10n.h"

#include <QMetaProperty>
#include <QTest>
#include <stdexcept>

using qv::l10n;

class TstL10n : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        // The actual text is built while this table is filled, so the test body only has to
        // compare two strings.
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const qv::L10n &t = l10n();

        // Zero takes the plural form in English, so each counted text is tried with 0, 1 and 2.
        QTest::newRow("questionsCount 0") << t.questionsCount(0) << "0 questions";
        QTest::newRow("questionsCount 1") << t.questionsCount(1) << "1 question";
        QTest::newRow("questionsCount 2") << t.questionsCount(2) << "2 questions";
        // Only exactly 1 is singular. A rule looking at the last digit, as some languages have,
        // would wrongly give "21 question".
        QTest::newRow("questionsCount 21") << t.questionsCount(21) << "21 questions";
        QTest::newRow("studentsCount 0") << t.studentsCount(0) << "0 students";
        QTest::newRow("studentsCount 1") << t.studentsCount(1) << "1 student";
        QTest::newRow("studentsCount 2") << t.studentsCount(2) << "2 students";
        // This wording has no noun that follows the number, so it is the same for all three
        // counts.
        QTest::newRow("tookPart 0") << t.tookPart(0) << "0 took part";
        QTest::newRow("tookPart 1") << t.tookPart(1) << "1 took part";
        QTest::newRow("tookPart 2") << t.tookPart(2) << "2 took part";
        // Zero and one have sentences of their own here, without a number in them; the count
        // appears from 2 on.
        QTest::newRow("runsCount 0") << t.runsCount(0) << "Not run yet";
        QTest::newRow("runsCount 1") << t.runsCount(1) << "Run once";
        QTest::newRow("runsCount 2") << t.runsCount(2) << "Run 2 times";
        // Zero does not mean that nothing happened: with nobody left to invite again, the text
        // says that everyone has joined.
        QTest::newRow("sentAgain 0") << t.sentAgain(0) << "Everyone has joined";
        QTest::newRow("sentAgain 1") << t.sentAgain(1) << "Invite sent again to 1 student";
        QTest::newRow("sentAgain 2") << t.sentAgain(2) << "Invite sent again to 2 students";
        QTest::newRow("autoStartAfter 0") << t.autoStartAfter(0) << "By itself after 0 minutes";
        QTest::newRow("autoStartAfter 1") << t.autoStartAfter(1) << "By itself after 1 minute";
        QTest::newRow("autoStartAfter 2") << t.autoStartAfter(2) << "By itself after 2 minutes";
        // The two nouns are inflected separately, so 1 batch can stand beside 0 students, and 0
        // batches beside 1 student.
        QTest::newRow("selectedSummary 1/0") << t.selectedSummary(1, 0) << "1 batch · 0 students";
        QTest::newRow("selectedSummary 0/1") << t.selectedSummary(0, 1) << "0 batches · 1 student";
        QTest::newRow("selectedSummary 2/35") << t.selectedSummary(2, 35) << "2 batches · 35 students";
        // Plain decimal, no grouping separators.
        QTest::newRow("points 12345") << t.points(12345) << "12345 pts";

        QTest::newRow("secondsEach") << t.secondsEach(20) << "20 s each";
        QTest::newRow("wholeCourseSummary") << t.wholeCourseSummary("Physics") << "All students of Physics";
        QTest::newRow("wholeCourseOptionHint")
            << t.wholeCourseOptionHint("Physics") << "Everyone enrolled in Physics, in a batch or not";
        // The score arrives as finished text, so its rounding and decimals are the caller's
        // choice; only the words and the percent sign are added.
        QTest::newRow("averageScore") << t.averageScore("7.5") << "Average 7.5%";
        QTest::newRow("lastRun") << t.lastRun("2 days ago") << "last 2 days ago";
        QTest::newRow("joinedOf") << t.joinedOf(3, 12) << "3 of 12 joined";
        QTest::newRow("secondsShort") << t.secondsShort(5) << "5 s";
        QTest::newRow("autoNextHint")
            << t.autoNextHint(8) << "After 8 seconds on the answer. After the last question, the results.";
        // The time also comes ready as text. It can be a clock form such as 1:30 or a short form
        // such as "3 s", and no unit is added.
        QTest::newRow("autoStartIn") << t.autoStartIn("1:30") << "Question 1 in 1:30";
        QTest::newRow("autoRevealIn") << t.autoRevealIn("3 s") << "Answer in 3 s";
        QTest::newRow("autoNextIn") << t.autoNextIn("3 s") << "Next question in 3 s";
        QTest::newRow("autoFinishIn") << t.autoFinishIn("3 s") << "Results in 3 s";
        QTest::newRow("questionOf") << t.questionOf(2, 10) << "Question 2 of 10";
        QTest::newRow("answeredOf") << t.answeredOf(4, 9) << "Answered 4 / 9";
        QTest::newRow("correctAnswerIs") << t.correctAnswerIs("B") << "Correct answer: B";
        QTest::newRow("correctCount") << t.correctCount(1) << "Correct 1";
        QTest::newRow("wrongCount") << t.wrongCount(2) << "Wrong 2";
        QTest::newRow("noAnswerCount") << t.noAnswerCount(0) << "No answer 0";
        // The unit stays "pts" even for 1, unlike the counted nouns above.
        QTest::newRow("points 1") << t.points(1) << "1 pts";
        QTest::newRow("fastestValue") << t.fastestValue("3.4") << "3.4 s per correct answer";
        QTest::newRow("streakValue") << t.streakValue(5) << "5 correct in a row";
        QTest::newRow("correctPercent") << t.correctPercent("67") << "67% correct";
        QTest::newRow("reportSaved") << t.reportSaved("/tmp/r.csv") << "Report saved: /tmp/r.csv";

        // Texts whose punctuation is easy to get wrong.
        QTest::newRow("noLiveHostPermission") << t.noLiveHostPermission()
                                              << "This account may not run live tests. Ask your admin for "
                                                 "the \"Tests\" or \"Live host\" permission.";
        QTest::newRow("liveTestsEmptyHint")
            << t.liveTestsEmptyHint()
            << "Create a test with mode \"Live\" on the web admin and publish it. It shows up here.";
        QTest::newRow("fullScreenF11") << t.fullScreenF11() << "Full screen  (F11)";
        // The ellipsis is the single character U+2026, not three dots, and the comparison is
        // exact. The same goes for the middle dot U+00B7 in the start button's text.
        QTest::newRow("connectingCaption")
            << t.connectingCaption() << QString::fromUtf8("Connecting to the live test\u2026");
        QTest::newRow("waitingForStudents")
            << t.waitingForStudents() << QString::fromUtf8("Waiting for students to join\u2026");
        QTest::newRow("startFirstQuestion")
            << t.startFirstQuestion() << QString::fromUtf8("Start \u00b7 question 1");
        QTest::newRow("columnRank") << t.columnRank() << "#";
        QTest::newRow("sessionExpired") << t.sessionExpired() << "Your sign-in has expired. Sign in again.";
        QTest::newRow("appTitle") << t.appTitle() << "Quorvant Teacher";
        QTest::newRow("localeName") << t.localeName() << "en";
    }

    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // QML reads the plain texts as properties: each one must give its text.
    void everyPropertyHasText()
    {
        const qv::L10n &t = l10n();
        const QMetaObject *meta = &qv::L10n::staticMetaObject;
        // Starting at the offset leaves out inherited properties such as objectName, which is
        // empty and not constant. A property added to L10n later is covered without a change here.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            // A constant property needs no change signal. Without the mark, QML would warn about
            // bindings that it cannot keep up to date.
            QVERIFY2(p.isConstant(), p.name());
            const QString text = p.read(&t).toString();
            // Besides being empty, a text may not start or end with white space. The property's
            // name is the failure message, as the loop would not show which one failed.
            QVERIFY2(!text.isEmpty() && text == text.trimmed(), p.name());
        }
    }

    void onlyEnglishIsSupported_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("supported");
        QTest::newRow("en") << QLocale(QLocale::English) << true;
        // Only the language counts, so English of any region is accepted.
        QTest::newRow("en_IN") << QLocale("en_IN") << true;
        QTest::newRow("en_GB") << QLocale("en_GB") << true;
        QTest::newRow("hi_IN") << QLocale("hi_IN") << false;
        QTest::newRow("iw (Hebrew)") << QLocale("iw") << false;
        // The C locale has a language value of its own in Qt, which is not English, so it is not
        // supported although its formats look English.
        QTest::newRow("C") << QLocale::c() << false;
    }

    void onlyEnglishIsSupported()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, supported);
        QCOMPARE(qv::L10n::isSupported(locale), supported);
        // Whatever the user prefers, the program resolves to a language it ships.
        const QLocale resolved = qv::L10n::resolve(locale);
        QCOMPARE(resolved.language(), QLocale::English);
        // Looking up texts with the resolved locale must work for every row, including the
        // unsupported ones. This is the order callers have to keep: resolve first, then look up.
        QCOMPARE(qv::lookupL10n(resolved).questionsCount(1), QStringLiteral("1 question"));
    }

    void unsupportedLocaleIsAProgramError()
    {
        try {
            // lookupL10n does not fall back to English by itself. A locale that skipped resolve
            // ends in an exception.
            qv::lookupL10n(QLocale("hi_IN"));
            QFAIL("no error for an unsupported locale");
        } catch (const std::invalid_argument &e) {
            // The message has to name the rejected locale, so that the cause can be read from the
            // error alone.
            QVERIFY2(QString::fromUtf8(e.what()).contains("hi_IN"), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TstL10n)
#include "tst_l10n.moc"
