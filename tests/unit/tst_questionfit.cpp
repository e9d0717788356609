#include "features/run/questionfit.h"
#include "ui/theme.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace qv;

namespace {

const QString longQuestion = QStringLiteral(
    "A train leaves the station at 9:15 with 240 passengers. At the first stop 35 get off and 48 get on; at "
    "the second stop a third of the passengers get off and 17 get on. The fare is 45 rupees for each "
    "passenger on board. How many passengers are on the train after the second stop, and what do they pay?");
const QStringList longOptions{QStringLiteral("168 passengers, who pay 7,560 rupees between them, in total."),
                              QStringLiteral("185 passengers, who pay 8,325 rupees between them, as fares."),
                              QStringLiteral("151 passengers, who together pay 6,795 rupees on the way out"),
                              QStringLiteral("253 passengers, who pay 11,385 rupees between them in fares.")};

// A fit with its inputs set and worked out.
struct Fit {
    QuestionFit fit;
    Fit(const QString &question, const QStringList &options, qreal width, qreal height)
    {
        fit.setQuestion(question);
        fit.setQuestionSize(question.size() > 140 ? 34 : 44);
        fit.setOptions(options);
        fit.setWidth(width);
        fit.setHeight(height);
    }
    QuestionFit *operator->() { return &fit; }
};

} // namespace

class TestQuestionFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Theme::loadFonts();
        Theme::instance()->setPlatformTextScale(1);
    }

    void cleanup() { Theme::instance()->setTextScale(1); }

    // Where the room allows, both stay at their natural sizes, which follow the text size; the badge keeps
    // its proportion to the letter.
    void naturalSizesWhereThereIsRoom_data()
    {
        QTest::addColumn<double>("textScale");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("questionPixels");
        QTest::addColumn<int>("optionPixels");
        QTest::addColumn<qreal>("badge");
        QTest::newRow("short, 100 %") << 1.0 << "What is 7 × 8?" << 44 << 30 << 64.0;
        QTest::newRow("short, 175 %") << 1.75 << "What is 7 × 8?" << 77 << 53 << 113.0;
        QTest::newRow("300 characters, 100 %") << 1.0 << longQuestion << 34 << 30 << 64.0;
    }
    void naturalSizesWhereThereIsRoom()
    {
        QFETCH(double, textScale);
        QFETCH(QString, question);
        Theme::instance()->setTextScale(textScale);
        Fit fit(question, {"54", "56", "58", "64"}, 2500, 1100);
        QVERIFY(fit->fits());
        QTEST(fit->questionPixelSize(), "questionPixels");
        QTEST(fit->optionPixelSize(), "optionPixels");
        QTEST(fit->badgeSize(), "badge");
        QCOMPARE(fit->rowHeight(), fit->badgeSize() + 2 * QuestionFit::RowPadding);
    }

    // Short of room, both step down together to the largest sizes that fit, never below the floor; what the
    // fit says it needs is what the stage then lays out.
    void stepsDownToTheLargestSizeThatFits_data()
    {
        QTest::addColumn<double>("textScale");
        QTest::addColumn<qreal>("height");
        QTest::newRow("175 %, a 1024 x 640 stage") << 1.75 << 370.0;
        QTest::newRow("175 %, a little more room") << 1.75 << 520.0;
        QTest::newRow("100 %, a 1024 x 640 stage") << 1.0 << 400.0;
    }
    void stepsDownToTheLargestSizeThatFits()
    {
        QFETCH(double, textScale);
        QFETCH(qreal, height);
        Theme::instance()->setTextScale(textScale);
        Fit fit(longQuestion, longOptions, 968, height);
        QVERIFY(fit->fits());
        QVERIFY(fit->neededHeight() <= height);
        QVERIFY(fit->questionPixelSize() >= QuestionFit::FloorPixelSize);
        QVERIFY(fit->optionPixelSize() >= QuestionFit::FloorPixelSize);
        QVERIFY(fit->optionPixelSize() < std::lround(30 * textScale));

        // A pixel less room takes the next step down: these were the largest sizes that fit.
        Fit tighter(longQuestion, longOptions, 968, fit->neededHeight() - 1);
        QVERIFY(tighter->questionPixelSize() <= fit->questionPixelSize());
        QVERIFY(tighter->optionPixelSize() <= fit->optionPixelSize());
        QVERIFY(tighter->questionPixelSize() < fit->questionPixelSize() ||
                tighter->optionPixelSize() < fit->optionPixelSize() || !tighter->fits());
    }

    // Beyond the floor nothing gets smaller: it does not fit, and it is laid out beside the scroll bar.
    void beyondTheFloorItScrolls()
    {
        Theme::instance()->setTextScale(1.75);
        Fit fit(longQuestion, longOptions, 968, 200);
        QVERIFY(!fit->fits());
        QCOMPARE(fit->questionPixelSize(), QuestionFit::FloorPixelSize);
        QCOMPARE(fit->optionPixelSize(), QuestionFit::FloorPixelSize);
        QVERIFY(fit->neededHeight() > 200);
    }

    // An option that would need more than its three lines, even at the floor, does not fit.
    void anOptionBeyondItsLinesDoesNotFit()
    {
        const QString wordy = QStringLiteral("An option far longer than any the stage is made for, which runs on "
                                             "and on past every line a tile can hold, and then some more words");
        Fit fit("Which?", {wordy, "B"}, 500, 5000);
        QVERIFY(!fit->fits());
        QCOMPARE(fit->optionPixelSize(), QuestionFit::FloorPixelSize);
    }

    // A new question, a new text size or a new room is announced once, after the bindings have set it all.
    void changesAreAnnouncedOnce()
    {
        Fit fit("What is 7 × 8?", {"54", "56"}, 2500, 1100);
        QSignalSpy fitted(&fit.fit, &QuestionFit::fitted);
        QTRY_COMPARE(fitted.size(), 1);
        fit->setQuestion(longQuestion);
        fit->setQuestionSize(34);
        fit->setHeight(300);
        QTRY_COMPARE(fitted.size(), 2);
        QTest::qWait(20);
        QCOMPARE(fitted.size(), 2);
        Theme::instance()->setTextScale(1.5);
        QTRY_COMPARE(fitted.size(), 3);
    }

    // The fit measures text as the stage's Text items lay it out: same height, to the pixel.
    void measuresAsTheStageDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("question at the floor") << longQuestion << 24 << 968.0 << 1.2;
        QTest::newRow("question, large") << longQuestion << 59 << 1800.0 << 1.2;
        QTest::newRow("option on two lines") << longOptions.at(0) << 24 << 361.0 << 1.15;
        QTest::newRow("option on three lines") << longOptions.at(2) << 30 << 300.0 << 1.15;
        QTest::newRow("a line break of its own") << QStringLiteral("First line\nsecond line") << 30 << 900.0 << 1.2;
    }
    void measuresAsTheStageDraws()
    {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(qreal, width);
        QFETCH(qreal, lineHeight);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nText { wrapMode: Text.WordWrap; lineHeightMode: Text.ProportionalHeight;"
                          " textFormat: Text.PlainText }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        auto *item = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(item, qPrintable(component.errorString()));
        QFont font = Theme::instance()->font(Theme::TextRole::DisplaySmall);
        font.setWeight(QFont::Bold);
        font.setPixelSize(pixels);
        item->setProperty("font", font);
        item->setProperty("lineHeight", lineHeight);
        item->setProperty("text", text);
        item->setWidth(width);

        const QuestionFit::Layout layout = QuestionFit::layOut(font, text, width, lineHeight);
        QCOMPARE(layout.lines, item->property("lineCount").toInt());
        QCOMPARE(layout.height, item->implicitHeight());
    }
};

QTEST_MAIN(TestQuestionFit)
#include "tst_questionfit.moc"
