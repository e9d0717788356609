/*
 * Checks what the question screen shows for a given run state: header, picture, option tiles, text
 * size, numeric answer and answered meter. Each test builds a RunState with questionState(),
 * adjusts it, hands it to a fresh QuestionModel through setState() and reads the derived values
 * back. The phase matters throughout, since a reveal may already be in the state before it may be
 * shown.
 */
#include "features/run/questionmodel.h"

#include <QTest>

using namespace qv;

namespace {

// questionTotal defaults to 9, unlike the run totals used below, so a header shows which of the
// two it was made from.
RunState questionState(RunPhase phase, int index, int runTotal, int questionTotal = 9)
{
    RunState s = RunState::initial("s1", "Quiz", runTotal, 10);
    s.phase = phase;
    LiveQuestion q;
    q.id = "q";
    q.index = index;
    q.total = questionTotal;
    q.text = "What is 2 + 2?";
    for (int i = 0; i < 4; ++i)
        q.options.append(LiveOption{QStringLiteral("o%1").arg(i), QString::number(i + 2)});
    s.question = q;
    return s;
}

// Entry i of picks becomes student S0, S1 and so on with those option ids; an empty entry is a
// student who gave no answer.
RevealInfo revealOf(QStringList right, QList<QStringList> picks)
{
    RevealInfo r;
    // The id questionState() gives its question, so the reveal belongs to it.
    r.questionId = "q";
    r.correctOptionIds = std::move(right);
    for (int i = 0; i < picks.size(); ++i) {
        StudentAnswer a;
        a.name = QStringLiteral("S%1").arg(i);
        a.optionIds = picks.at(i);
        r.answers.append(a);
    }
    return r;
}

} // namespace

class TestQuestionModel : public QObject {
    Q_OBJECT

private slots:
    void headerAndLastQuestion_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("runTotal");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("last");
        // The index counts from 0 and the header from 1.
        QTest::newRow("first of five") << 0 << 5 << "Question 1 of 5" << false;
        QTest::newRow("last of five") << 4 << 5 << "Question 5 of 5" << true;
        // Index 8 is the ninth of nine, yet isLast() stays false because it goes by the run's
        // total, which is 0 here.
        QTest::newRow("run total not sent: the question's own, never last")
            << 8 << 0 << "Question 9 of 9" << false;
    }
    void headerAndLastQuestion()
    {
        QFETCH(int, index);
        QFETCH(int, runTotal);
        QuestionModel facts;
        facts.setState(questionState(RunPhase::Revealed, index, runTotal));
        QTEST(facts.header(), "header");
        QTEST(facts.isLast(), "last");
    }

    void pictureComesFromTheBackendHandedIn_data()
    {
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("mediaUrl");
        QTest::addColumn<QUrl>("source");
        // This base has no trailing slash, yet exactly one slash joins it to the path.
        QTest::newRow("a path on the backend") << "http://backend.test/api" << "media/q1.png"
                                               << QUrl("http://backend.test/api/media/q1.png");
        QTest::newRow("no backend handed in: no picture") << "" << "media/q1.png" << QUrl();
        QTest::newRow("no picture") << "http://backend.test/api" << "" << QUrl();
    }
    void pictureComesFromTheBackendHandedIn()
    {
        QFETCH(QString, apiBase);
        QFETCH(QString, mediaUrl);
        QuestionModel facts;
        RunState s = questionState(RunPhase::Question, 0, 5);
        // The row without a picture leaves mediaUrl unset and does not store an empty string.
        if (!mediaUrl.isEmpty())
            s.question->mediaUrl = mediaUrl;
        facts.setState(s);
        // Set after the state, so imageSource() has to reflect a base that arrives later.
        facts.setApiBase(apiBase);
        QTEST(facts.imageSource(), "source");
    }

    void tilesBeforeAndAfterTheReveal()
    {
        QuestionModel facts;
        RunState s = questionState(RunPhase::Question, 0, 5);
        // S0 picks o1, S1 picks o1 and o3, S2 picks o0 and S3 nothing; o1 and o3 are right.
        s.reveal = revealOf({"o1", "o3"}, {{"o1"}, {"o1", "o3"}, {"o0"}, {}});
        facts.setState(s);
        // A reveal left in the state before the revealed phase is not shown.
        QVERIFY(!facts.revealed());
        for (const QVariant &tile : facts.tiles())
            QCOMPARE(tile.toMap().value("look").toInt(), int(QuestionModel::TileLook::Plain));

        // Only the phase changes; the reveal is the same one that was ignored above.
        s.phase = RunPhase::Revealed;
        facts.setState(s);
        QVERIFY(facts.revealed());
        const QVariantList tiles = facts.tiles();
        QCOMPARE(tiles.size(), 4);
        using Look = QuestionModel::TileLook;
        // The look follows the correct ids alone: o2 is Wrong although nobody picked it.
        const QList<int> looks{int(Look::Wrong), int(Look::Right), int(Look::Wrong), int(Look::Right)};
        // S1 counts on both tiles it picked, so three answering students add up to four.
        const QList<int> counts{1, 2, 0, 1};
        const QStringList letters{"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i) {
            const QVariantMap tile = tiles.at(i).toMap();
            QCOMPARE(tile.value("look").toInt(), looks.at(i));
            QCOMPARE(tile.value("count").toInt(), counts.at(i));
            QCOMPARE(tile.value("letter").toString(), letters.at(i));
        }
        QCOMPARE(facts.whoAnswered().size(), 5); // two right, two wrong, no answer
    }

    void questionTextSize_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("size");
        QTest::newRow("short") << 12 << 44;
        QTest::newRow("140 characters") << 140 << 44;
        // The larger size includes 140 characters; one more switches to the smaller.
        QTest::newRow("141 characters") << 141 << 34;
    }
    void questionTextSize()
    {
        QFETCH(int, length);
        QTEST(QuestionModel::textSizeFor(QString(length, QLatin1Char('x'))), "size");
    }

    void numericAnswerText_data()
    {
        QTest::addColumn<RunPhase>("phase");
        QTest::addColumn<QVariant>("correct");
        QTest::addColumn<QString>("text");
        // The reveal is in the state for this row too, so it proves the answer stays hidden until
        // the phase changes.
        QTest::newRow("before the reveal") << RunPhase::Question << QVariant(7.0) << "Students type a number";
        // A whole number is written without a decimal point.
        QTest::newRow("whole") << RunPhase::Revealed << QVariant(7.0) << "Correct answer: 7";
        QTest::newRow("decimal") << RunPhase::Revealed << QVariant(7.25) << "Correct answer: 7.25";
        QTest::newRow("no value sent") << RunPhase::Revealed << QVariant() << "Reveal answer";
    }
    void numericAnswerText()
    {
        QFETCH(RunPhase, phase);
        QFETCH(QVariant, correct);
        RunState s = questionState(phase, 0, 5);
        s.question->type = QuestionType::Numeric;
        RevealInfo r;
        // An invalid variant leaves correctNumeric unset, which differs from a correct answer of
        // 0.
        if (correct.isValid())
            r.correctNumeric = correct.toDouble();
        s.reveal = r;
        QuestionModel facts;
        facts.setState(s);
        QVERIFY(facts.numeric());
        QTEST(facts.numericText(), "text");
    }

    void answeredMeter_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("of");
        QTest::addColumn<int>("joined");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("fraction");
        // 3 / 12 = 0.25; the joined count of 10 plays no part once the count brings its own total.
        QTest::newRow("of from the count") << 3 << 12 << 10 << "Answered 3 / 12" << 0.25;
        // A total of 0 counts as not sent, so the joined count takes its place: 5 / 10 = 0.5.
        QTest::newRow("of not sent: the joined count") << 5 << 0 << 10 << "Answered 5 / 10" << 0.5;
        // Both totals are 0, and the fraction must be 0 and not the result of 0 / 0.
        QTest::newRow("nobody to answer") << 0 << 0 << 0 << "Answered 0 / 0" << 0.0;
        // 14 / 12 is capped at 1.0 for the meter, while the text keeps the real numbers.
        QTest::newRow("more than expected is full") << 14 << 12 << 10 << "Answered 14 / 12" << 1.0;
    }
    void answeredMeter()
    {
        QFETCH(int, count);
        QFETCH(int, of);
        QFETCH(int, joined);
        RunState s = questionState(RunPhase::Question, 0, 5);
        s.answered = AnsweredCount{count, of};
        s.lobby.joined = joined;
        QuestionModel facts;
        facts.setState(s);
        QTEST(facts.answeredText(), "text");
        QTEST(facts.answeredFraction(), "fraction");
    }
};

QTEST_MAIN(TestQuestionModel)
#include "tst_questionmodel.moc"
