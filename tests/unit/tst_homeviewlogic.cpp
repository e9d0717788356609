/*
 * Checks the rules behind the home screen without any view: which courses the filter offers and
 * which cards it lets through, the lines of text on a test's card, and what a past run shows and
 * opens. Small builders make cards and sessions with just the fields a rule reads, and others
 * flatten results into ids or text for comparison. The filter slot is one sequence on a single
 * model, where each step builds on the choice and cards left by the one before.
 */
#include "core/localclock.h"
#include "features/home/coursefiltermodel.h"
#include "features/home/livetesttext.h"
#include "features/results/pastrunrules.h"
#include "live/runargs.h"
#include "support/manualclock.h"

#include <QSignalSpy>
#include <QTest>

using namespace qv;

namespace {

// Ids and titles are matched by position, and the title list may be the shorter one.
LiveTestCard card(const QString &id, const QStringList &courseIds, const QStringList &courseTitles)
{
    LiveTestCard c;
    c.id = id;
    c.courseIds = courseIds;
    c.courseTitles = courseTitles;
    return c;
}

// Joined in list order, so a comparison checks the order of the courses as well as their titles.
QString mapText(const QList<CourseFilterModel::Course> &courses)
{
    QStringList parts;
    for (const auto &c : courses)
        parts.append(c.id + "=" + c.title);
    return parts.join(", ");
}

QStringList ids(const QList<LiveTestCard> &cards)
{
    QStringList list;
    for (const auto &c : cards)
        list.append(c.id);
    return list;
}

// setCards() takes a QVariantList, so each card is wrapped in a QVariant.
QVariantList variants(const QList<LiveTestCard> &cards)
{
    QVariantList list;
    for (const auto &c : cards)
        list.append(QVariant::fromValue(c));
    return list;
}

LiveTestSession session(SessionStatus status)
{
    LiveTestSession s;
    // The slash is there on purpose: in a path it has to become %2F, or the id would read as two
    // segments.
    s.id = "s/1";
    s.title = "Fractions";
    s.status = status;
    s.questionCount = 8;
    s.invited = 24;
    return s;
}

} // namespace

class TstHomeViewLogic : public QObject {
    Q_OBJECT

private slots:
    void courseMap_data()
    {
        QTest::addColumn<QList<LiveTestCard>>("cards");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QList<LiveTestCard>{} << "";
        // The second card adds just c, as a already has its place from the first.
        QTest::newRow("first met order")
            << QList<LiveTestCard>{card("1", {"b", "a"}, {"B", "A"}), card("2", {"c", "a"}, {"C", "A"})}
            << "b=B, a=A, c=C";
        // p stands at index 1, where there is no title, so its id is shown instead.
        QTest::newRow("fewer titles than ids: the id names it")
            << QList<LiveTestCard>{card("1", {"m", "p"}, {"Maths"})} << "m=Maths, p=p";
        // a keeps the first place from card 1 but takes the title "New" from card 2.
        QTest::newRow("met again: first place, last title")
            << QList<LiveTestCard>{card("1", {"a", "b"}, {"Old", "B"}), card("2", {"a"}, {"New"})}
            << "a=New, b=B";
    }
    void courseMap()
    {
        QFETCH(QList<LiveTestCard>, cards);
        QFETCH(QString, expected);
        QCOMPARE(mapText(CourseFilterModel::courseMap(cards)), expected);
    }

    void filterKeepsTheChoiceAcrossNewListsAndShowsTheRowOnlyForSeveralCourses()
    {
        CourseFilterModel filter;
        QSignalSpy visible(&filter, &CourseFilterModel::visibleCardsChanged);
        // Two cards but one distinct course, so there is nothing to choose between and the row
        // stays hidden.
        filter.setCards(variants({card("1", {"a"}, {"A"}), card("2", {"a"}, {"A"})}));
        QVERIFY(!filter.showsRow());

        // Nothing is selected yet, so all three cards pass.
        filter.setCards(
            variants({card("1", {"a"}, {"A"}), card("2", {"b"}, {"B"}), card("3", {"a", "b"}, {"A", "B"})}));
        QVERIFY(filter.showsRow());
        QCOMPARE(filter.visibleCards().size(), 3);

        filter.select("b");
        // The static filter gets cards without titles here, which shows that it goes by ids alone.
        // Card 3 belongs to both courses and passes too.
        QCOMPARE(ids(CourseFilterModel::filtered(
                     {card("1", {"a"}, {}), card("2", {"b"}, {}), card("3", {"a", "b"}, {})}, QString("b"))),
                 QStringList({"2", "3"}));
        QCOMPARE(filter.visibleCards().size(), 2);
        QCOMPARE(filter.visibleCards().at(0).value<LiveTestCard>().id, "2");

        // A refresh in which no test carries the chosen course leaves an empty grid, the choice kept.
        filter.setCards(variants({card("1", {"a"}, {"A"}), card("4", {"c"}, {"C"})}));
        QCOMPARE(filter.selected(), "b");
        QVERIFY(filter.visibleCards().isEmpty());

        // The empty string stands for no choice and brings both cards back.
        filter.select("");
        QCOMPARE(filter.visibleCards().size(), 2);
        // Five calls above change the cards or the choice. A lower bound leaves room for one of
        // them to stay silent, or for a call to signal more than once.
        QVERIFY(visible.count() >= 4);
    }

    void runFacts_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<qint64>("agoMs");
        QTest::addColumn<QString>("expected");
        // -1 stands for "no date" in this column.
        QTest::newRow("never") << 0 << qint64(-1) << "Not run yet";
        QTest::newRow("once") << 1 << qint64(3 * 3600 * 1000) << "Run once · last 3 h ago";
        // The extra minute puts the run just past 48 h; the part beyond whole days must not show.
        QTest::newRow("four") << 4 << qint64(2 * 24 * 3600 * 1000 + 60000) << "Run 4 times · last 2 days ago";
        // With runs but no date the "last" part goes, together with its separator.
        QTest::newRow("runs without a date") << 2 << qint64(-1) << "Run 2 times";
    }
    void runFacts()
    {
        QFETCH(int, runs);
        QFETCH(qint64, agoMs);
        QFETCH(QString, expected);
        // runFacts() isn't given a clock, so this one must exist before the call; the run's date
        // is counted back from it.
        ManualClock clock(1'750'000'000'000);
        LiveTestCard c;
        c.runs = runs;
        // Otherwise lastRunAt keeps its default.
        if (agoMs >= 0)
            c.lastRunAt = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - agoMs);
        QCOMPARE(LiveTestText::runFacts(c), expected);
    }

    void courseLineJoinsTheTitles()
    {
        QCOMPARE(LiveTestText::courseLine(card("1", {"a", "b"}, {"Class 8", "Class 9"})),
                 "Class 8 · Class 9");
    }

    void pastRunDetailLine_data()
    {
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<bool>("wholeCourse");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two batches") << QStringList{"A", "B"} << false << true
                                     << "5 Mar 2025, 3:07 PM · A, B";
        // The whole-course flag wins over batch names that are listed as well.
        QTest::newRow("whole course listing batches")
            << QStringList{"A"} << true << true << "5 Mar 2025, 3:07 PM · All students";
        // An empty batch list reads as the whole course even when the flag is off.
        QTest::newRow("no batches") << QStringList{} << false << true << "5 Mar 2025, 3:07 PM · All students";
        // Without a start time the line begins with the batches, with no separator left in front.
        QTest::newRow("no start time") << QStringList{"A"} << false << false << "A";
    }
    void pastRunDetailLine()
    {
        QFETCH(QStringList, batches);
        QFETCH(bool, wholeCourse);
        QFETCH(bool, started);
        QFETCH(QString, expected);
        LiveTestSession s = session(SessionStatus::Finished);
        s.batchNames = batches;
        s.wholeCourse = wholeCourse;
        if (started)
            s.startedAt = QDateTime(QDate(2025, 3, 5), QTime(15, 7));
        QCOMPARE(PastRunRules::detailLine(s), expected);
    }

    void pastRunAverageAndWhereATapLeads_data()
    {
        QTest::addColumn<SessionStatus>("status");
        QTest::addColumn<bool>("hasAverage");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("runArgs");
        // 72.4 is shown as the whole number 72. The columns say where a tap leads and whether
        // RunArgs go along with it.
        QTest::newRow("finished") << SessionStatus::Finished << true << "Average 72%"
                                  << "/results/s%2F1" << false;
        QTest::newRow("finished, no average") << SessionStatus::Finished << false << ""
                                              << "/results/s%2F1" << false;
        // An average that is present is still held back until the run is finished.
        QTest::newRow("running with an average") << SessionStatus::Running << true << ""
                                                 << "/run/s%2F1" << true;
        QTest::newRow("lobby") << SessionStatus::Lobby << false << ""
                               << "/run/s%2F1" << true;
        // A cancelled run opens its results like a finished one, but its average stays hidden.
        QTest::newRow("cancelled opens its result") << SessionStatus::Cancelled << true << ""
                                                    << "/results/s%2F1" << false;
    }
    void pastRunAverageAndWhereATapLeads()
    {
        QFETCH(SessionStatus, status);
        QFETCH(bool, hasAverage);
        QFETCH(QString, average);
        QFETCH(QString, location);
        QFETCH(bool, runArgs);
        LiveTestSession s = session(status);
        // Left unset otherwise, which is the "no average" case for a finished run.
        if (hasAverage)
            s.averagePercent = 72.4;
        QCOMPARE(PastRunRules::averageText(s), average);
        QCOMPARE(PastRunRules::location(s), location);
        const QVariant extra = PastRunRules::extra(s);
        // An invalid QVariant means that nothing is handed over, as expected for the results page.
        QCOMPARE(extra.isValid(), runArgs);
        if (runArgs) {
            const RunArgs args = extra.value<RunArgs>();
            // The id goes along unescaped here; %2F belongs to the path alone.
            QCOMPARE(args.sessionId, "s/1");
            QCOMPARE(args.title, "Fractions");
            QCOMPARE(args.questionCount, 8);
            QCOMPARE(args.invited, 24);
        }
    }
};

QTEST_GUILESS_MAIN(TstHomeViewLogic)
#include "tst_homeviewlogic.moc"
