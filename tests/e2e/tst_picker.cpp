// The audience picker driven through the real program against the demo backend: from a tile's "Start" to
// the run's route, by mouse and by keyboard alone, and a start the backend refuses.
#include "a11ytree.h"
#include "appdriver.h"
#include "fakeplatform.h"
#include "demosession.h"

#include "api/livetestcard.h"
#include "core/appconfig.h"
#include "app/loadedentry.h"
#include "core/platform/platform.h"
#include "nav/router.h"
#include "demobackend.h"
#include "live/runargs.h"
#include "liverun.h"
#include "runengine.h"
#include "store/securekeyvaluestore.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QTest>

using namespace qv;
using demo::DemoBatch;
using demo::LiveRun;

namespace {

// The seed's test of three courses.
const QString mixedTest = QStringLiteral("lt-mixed");

// Gives -1 when the entry was never asked for, is not ready, or has no card for the test, so 0 can
// only mean a listed test without runs. signedInApp relies on that split when it waits for a value
// of at least 0.
int runsOf(AppDriver &app, const QString &testId)
{
    LoadedEntry *tests = app.container()->entries()->findLoaded(QStringLiteral("liveTests"));
    if (!tests || tests->status() != LoadedEntry::Status::Ready)
        return -1;
    for (const QVariant &item : tests->value().toList()) {
        const auto card = item.value<LiveTestCard>();
        if (card.id == testId)
            return card.runs;
    }
    return -1;
}

// Unlike runsOf this does not look at the entry's status. A missing entry or an unlisted test
// gives an empty string, so a caller comparing titles has to check for emptiness too.
QString titleOf(AppDriver &app, const QString &testId)
{
    LoadedEntry *tests = app.container()->entries()->findLoaded(QStringLiteral("liveTests"));
    for (const QVariant &item : tests ? tests->value().toList() : QVariantList()) {
        if (item.value<LiveTestCard>().id == testId)
            return item.value<LiveTestCard>().title;
    }
    return {};
}

// An empty result covers two cases: nothing has the focus, or the focused item has no object name.
QString focusedName(AppDriver &app)
{
    QQuickItem *item = app.view()->activeFocusItem();
    return item ? item->objectName() : QString();
}

} // namespace

// Qt Test calls init and cleanup around each slot. Each test keeps its AppDriver in a local, which
// is destroyed when the slot returns, also after a failed check, so the program is gone before
// cleanup drops the backend it talks to.
class TstPicker : public QObject {
    Q_OBJECT

private:
    // Replaced for each test, so a run started or a batch altered in one test is not seen by the
    // next. LiveRun pointers come from this backend's engine and must not be kept beyond the test.
    std::unique_ptr<demo::DemoBackend> m_backend;

    // Failed waits only warn here, because the QVERIFY macros contain a bare return and do not
    // compile in a function that returns a value. The test that called it then fails at its own
    // first check.
    std::unique_ptr<AppDriver> signedInApp()
    {
        auto app = signedInToDemo(*m_backend);
        // Waits for the data and for the drawn tiles, since a loaded list does not yet mean there
        // is a button to click.
        if (!QTest::qWaitFor(
                [&] { return runsOf(*app, mixedTest) >= 0 && !app->findAll("liveTest.start").isEmpty(); },
                10000))
            qWarning("the live tests did not show");
        // The sign-in screen leaves the window once the home screen is in.
        if (!QTest::qWaitFor([&] { return !app->find("login.screen"); }, 5000))
            qWarning("the sign-in screen stayed");
        return app;
    }

    // The Start buttons share one object name across the tiles, so the tile is found first by its
    // test id and the button is searched for below it. Null when either is absent.
    QQuickItem *startButtonOf(AppDriver &app, const QString &testId)
    {
        QQuickItem *tile = app.find(QStringLiteral("liveTest.") + testId);
        return tile ? AppDriver::findBelow(tile, QStringLiteral("liveTest.start")) : nullptr;
    }

    // Opens the picker from the tile's "Start" and waits for its batches.
    bool openPicker(AppDriver &app, const QString &testId)
    {
        app.click(startButtonOf(app, testId));
        // A failed load shows picker.failed in place of this content, so that case also ends as
        // false, after the full ten seconds.
        return QTest::qWaitFor([&] { return app.shows(QStringLiteral("picker.content")); }, 10000);
    }

    // Tab until the named control has the focus; false when it never comes.
    bool tabTo(AppDriver &app, const QString &name, int limit = 80)
    {
        // The focus is checked before each key, so a control that already has it costs no Tab. The
        // limit also bounds how far away the control may be: with a limit of 4 it has to be
        // reached within four presses.
        for (int i = 0; i < limit; ++i) {
            if (focusedName(app) == name)
                return true;
            app.key(Qt::Key_Tab);
        }
        // The loop ends right after a Tab, so the stop reached by the last press is checked here.
        return focusedName(app) == name;
    }

    // Call this once the location is a run's route. The arguments travel as the route's extra
    // value, and a value of another type would come back as a default RunArgs rather than as an
    // error.
    RunArgs runArgsOnTop(AppDriver &app)
    {
        const QVariant extra = app.container()->router()->stack().last().extra;
        return extra.value<RunArgs>();
    }

    // The run that the picker started: the test's run that was not there before.
    const LiveRun *newRunOf(const QString &testId, const QSet<QString> &before)
    {
        // Compares ids against the earlier snapshot and returns the first unknown one, so it suits
        // tests that start a single run in between. Null means the backend made no run.
        for (const LiveRun *r : m_backend->engine().runsOfTest(testId)) {
            if (!before.contains(r->id))
                return r;
        }
        return nullptr;
    }

    // Take this snapshot before the start button is pressed; taken later it would already hold the
    // new run and newRunOf would find nothing.
    QSet<QString> runIdsOf(const QString &testId)
    {
        QSet<QString> ids;
        for (const LiveRun *r : m_backend->engine().runsOfTest(testId))
            ids.insert(r->id);
        return ids;
    }

private slots:
    void init()
    {
        m_backend = std::make_unique<demo::DemoBackend>(fastDemoOptions());
        QString error;
        // A failed check returns from init at once, and Qt Test then skips the test function, so
        // no test runs against a backend that did not start.
        QVERIFY2(m_backend->start(&error), qPrintable(error));
        FakePlatform::install();
    }

    void cleanup()
    {
        m_backend.reset();
        Platform::reset();
    }

    void wholeCourseOfTwoOfThreeCourses()
    {
        auto app = signedInApp();
        // Read before the start so that the last check can ask for one more than this, whatever
        // number of runs the seed holds.
        const int runsBefore = runsOf(*app, mixedTest);
        QVERIFY(openPicker(*app, mixedTest));
        QCOMPARE(app->container()->router()->location(), QStringLiteral("/start/lt-mixed"));
        // With no audience chosen yet the start stays disabled and the summary asks the question.
        QVERIFY(!app->find("batches.open")->isEnabled());
        QCOMPARE(app->text("audience.summary"), QStringLiteral("Who gets it?"));

        app->click("audience.whole");
        QTRY_VERIFY(app->shows("audience.courses"));
        // Choosing whole courses begins with all three ticked, so the teacher narrows the audience
        // by unticking: dropping Chemistry leaves Physics and Mathematics, in the order of the
        // list.
        for (const char *course : {"course.crs-phy11", "course.crs-chem11", "course.crs-math11"})
            QVERIFY(app->find(QLatin1String(course))->property("checked").toBool());
        app->click("course.crs-chem11");
        QTRY_VERIFY(!app->find("course.crs-chem11")->property("checked").toBool());
        QCOMPARE(app->text("audience.summary"),
                 QStringLiteral("All students of Physics · Class 11, Mathematics · Class 11"));
        QVERIFY(app->find("batches.open")->isEnabled());

        const QSet<QString> before = runIdsOf(mixedTest);
        app->click("batches.open");
        QTRY_VERIFY_WITH_TIMEOUT(app->container()->router()->location().startsWith("/run/"), 10000);
        const LiveRun *run = newRunOf(mixedTest, before);
        QVERIFY(run);
        QCOMPARE(app->container()->router()->location(), QStringLiteral("/run/") + run->id);
        // List comparison depends on order, so a copy is sorted before it is held against the
        // backend's own list of the two courses' students.
        QStringList invited = run->invited;
        invited.sort();
        QCOMPARE(invited, m_backend->world().studentsOfCourses({"crs-phy11", "crs-math11"}));
        // Without this the comparison above would also pass if both lists were empty.
        QVERIFY(!invited.isEmpty());
        QVERIFY(run->wholeCourse);

        // Checks what the picker handed to the run's screen against the run held by the backend:
        // the id, the title and the number invited have to agree.
        const RunArgs args = runArgsOnTop(*app);
        QCOMPARE(args.sessionId, run->id);
        QCOMPARE(args.title, run->title);
        QCOMPARE(args.invited, int(run->invited.size()));
        QVERIFY(args.questionCount > 0);
        // The picker left the back stack: home is right below the run.
        QCOMPARE(app->container()->router()->depth(), 2);
        // The lists load again and count the new run.
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(*app, mixedTest), runsBefore + 1, 10000);
    }

    void twoBatchesInvitedTheirStudents()
    {
        auto app = signedInApp();
        QVERIFY(openPicker(*app, mixedTest));
        app->click("audience.batches");
        QTRY_VERIFY(app->shows("batch.b-phy-ma"));
        app->click("batch.b-phy-ma");
        app->click("batch.b-math-ev");
        // Only the start of the summary is checked; the text after the dot is left open.
        QTRY_VERIFY(app->text("audience.summary").startsWith(QStringLiteral("2 batches · ")));

        const QSet<QString> before = runIdsOf(mixedTest);
        app->click("batches.open");
        QTRY_VERIFY_WITH_TIMEOUT(app->container()->router()->location().startsWith("/run/"), 10000);
        const LiveRun *run = newRunOf(mixedTest, before);
        QVERIFY(run);
        // A set, because a student who sits in both batches is to be invited once. With 10 and 8
        // students and 2 of them shared, the expected size would be 16, not 18.
        QSet<QString> expected;
        for (const DemoBatch &b : m_backend->world().batches) {
            if (b.id == QLatin1String("b-phy-ma") || b.id == QLatin1String("b-math-ev"))
                expected.unite(QSet<QString>(b.studentIds.begin(), b.studentIds.end()));
        }
        QCOMPARE(QSet<QString>(run->invited.begin(), run->invited.end()), expected);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The names come without their course, and in the order Physics, then
        // Mathematics.
        QCOMPARE(run->batchNames, (QStringList{"Morning A", "Evening"}));
        // The set comparison above would hide a student listed twice; the plain count passed to
        // the run's screen has to equal the size of the set.
        QCOMPARE(runArgsOnTop(*app).invited, int(expected.size()));
    }

    // Each course's card is headed by its label and offers "Select all" for its batches, "Clear" once all
    // are picked; neither touches another course's batches.
    void selectAllAndClearByCourse()
    {
        auto app = signedInApp();
        QVERIFY(openPicker(*app, mixedTest));
        app->click("audience.batches");
        QTRY_VERIFY(app->shows("group.2.toggle"));
        a11y::activate();
        QStringList headings = a11y::names(app->view(), QAccessible::Heading);
        const QStringList courses{QStringLiteral("Physics · Class 11"), QStringLiteral("Chemistry · Class 11"),
                                  QStringLiteral("Mathematics · Class 11")};
        // Drops the window's other headings but keeps the order and any repeats, so the comparison
        // proves that each course is headed once and in sequence.
        headings.removeIf([&](const QString &h) { return !courses.contains(h); });
        QCOMPARE(headings, courses);

        const QStringList physics{"batch.b-phy-ma", "batch.b-phy-mb", "batch.b-phy-ev"};
        const QStringList maths{"batch.b-math-ma", "batch.b-math-ev"};
        // Returns the ticked rows in the order given. Equality with the whole list therefore means
        // all are picked, and an empty result means none are.
        const auto picked = [&](const QStringList &rows) {
            QStringList on;
            for (const QString &row : rows) {
                if (app->find(row)->property("checked").toBool())
                    on << row;
            }
            return on;
        };
        const auto action = [&](const char *toggle) { return app->text(QLatin1String(toggle)); };
        QCOMPARE(action("group.0.toggle"), QStringLiteral("Select all"));
        // Several cards carry the same visible label, so the accessible name adds the course to
        // tell them apart.
        QCOMPARE(app->find("group.0.toggle")->property("accessibleName").toString(),
                 QStringLiteral("Select all, Physics · Class 11"));

        app->click("group.0.toggle");
        QTRY_COMPARE(picked(physics), physics);
        QCOMPARE(action("group.0.toggle"), QStringLiteral("Clear"));
        // Filling the Physics card must leave the Mathematics card's label as it was.
        QCOMPARE(action("group.2.toggle"), QStringLiteral("Select all"));
        app->click("group.2.toggle");
        QTRY_COMPARE(picked(maths), maths);
        // Three Physics batches and two Mathematics batches make five.
        QTRY_VERIFY(app->text("audience.summary").startsWith(QStringLiteral("5 batches · ")));

        // One batch unpicked by hand: the card offers "Select all" again, which picks just that one back.
        app->click("batch.b-phy-mb");
        QTRY_COMPARE(action("group.0.toggle"), QStringLiteral("Select all"));
        app->click("group.0.toggle");
        QTRY_COMPARE(picked(physics), physics);
        // With all three picked again the same button now clears, and the checks below make sure
        // that Mathematics keeps its two batches and Chemistry was never touched.
        app->click("group.0.toggle");
        QTRY_VERIFY(picked(physics).isEmpty());
        QCOMPARE(picked(maths), maths);
        QVERIFY(!app->find("batch.b-chem-we")->property("checked").toBool());
        QCOMPARE(action("group.0.toggle"), QStringLiteral("Select all"));
        QCOMPARE(action("group.2.toggle"), QStringLiteral("Clear"));

        const QSet<QString> before = runIdsOf(mixedTest);
        app->click("batches.open");
        QTRY_VERIFY_WITH_TIMEOUT(app->container()->router()->location().startsWith("/run/"), 10000);
        const LiveRun *run = newRunOf(mixedTest, before);
        QVERIFY(run);
        QCOMPARE(run->batchNames, (QStringList{"Morning A", "Evening"}));
        QSet<QString> expected;
        for (const DemoBatch &b : m_backend->world().batches) {
            // Both Mathematics batches are still picked, so selecting by course gives the same
            // students as naming the two batches.
            if (b.courseId == QLatin1String("crs-math11"))
                expected.unite(QSet<QString>(b.studentIds.begin(), b.studentIds.end()));
        }
        QCOMPARE(QSet<QString>(run->invited.begin(), run->invited.end()), expected);
    }

    void aRefusedStartShowsTheErrorAndKeepsTheChoices()
    {
        auto app = signedInApp();
        QVERIFY(openPicker(*app, mixedTest));
        app->click("audience.batches");
        QTRY_VERIFY(app->shows("batch.b-chem-we"));
        app->click("batch.b-chem-we");
        // Meanwhile the batch stops taking this test on the backend.
        for (DemoBatch &b : m_backend->world().batches) {
            // The picker has already loaded its batches and goes on offering this one. Moving it
            // to a course outside the test's three makes the backend refuse a choice that looks
            // valid on the screen.
            if (b.id == QLatin1String("b-chem-we"))
                b.courseId = QStringLiteral("crs-bio11");
        }
        app->click("batches.open");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("audience.error"), 10000);
        QCOMPARE(app->find("audience.error")->property("text").toString(),
                 QStringLiteral("Batch \"b-chem-we\" does not take this live test."));
        // A refusal leaves the route, the ticked batch and the enabled button in place, so the
        // teacher can change the choice or try again.
        QCOMPARE(app->container()->router()->location(), QStringLiteral("/start/lt-mixed"));
        QVERIFY(app->find("batch.b-chem-we")->property("checked").toBool());
        QVERIFY(app->find("batches.open")->isEnabled());
        QCOMPARE(app->text("audience.summary").left(7), QStringLiteral("1 batch"));
        // The next change of choice clears the message.
        app->click("batch.b-chem-we");
        QTRY_VERIFY(!app->shows("audience.error"));
    }

    void theBackArrowReturnsHome()
    {
        auto app = signedInApp();
        QVERIFY(openPicker(*app, mixedTest));
        QCOMPARE(app->text("picker.title"), titleOf(*app, mixedTest));
        // titleOf gives an empty string for an unlisted test, and two empty strings would pass the
        // comparison above.
        QVERIFY(!app->text("picker.title").isEmpty());
        app->click("picker.back");
        QTRY_COMPARE(app->container()->router()->location(), QStringLiteral("/"));
        QTRY_VERIFY(app->shows("home.screen"));
    }

    void batchesThatFailToLoadOfferTryAgain()
    {
        auto app = signedInApp();
        // A test of the other coaching: the backend refuses its batches.
        app->container()->router()->push(QStringLiteral("/start/lt-reading"));
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("picker.failed"), 10000);
        // With nothing loaded for this test the picker falls back to a general title.
        QCOMPARE(app->text("picker.title"), QStringLiteral("Who takes this test?"));
        QQuickItem *pane = app->find("picker.failed");
        QCOMPARE(AppDriver::findBelow(pane, "error.message")->property("text").toString(),
                 QStringLiteral("Live test not found."));
        QVERIFY(!app->shows("picker.content"));
        QVERIFY(!app->shows("batches.open"));
        // The entry is looked up by its kind and the test id together, so this is the load for
        // lt-reading alone.
        LoadedEntry *batches =
            app->container()->entries()->findLoaded(QStringLiteral("batches"), QStringLiteral("lt-reading"));
        QVERIFY(batches);
        // Taken before the click so that one press of the retry button can be shown to cause
        // exactly one more load. The backend refuses again, and the failure pane has to be there
        // afterwards.
        const int loads = batches->loadCount();
        app->click(AppDriver::findBelow(pane, "error.retry"));
        QTRY_COMPARE(batches->loadCount(), loads + 1);
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("picker.failed"), 10000);
        app->click("picker.back");
        QTRY_COMPARE(app->container()->router()->location(), QStringLiteral("/"));
    }

    void keyboardAlone()
    {
        auto app = signedInApp();
        QQuickItem *start = startButtonOf(*app, mixedTest);
        QVERIFY(start);
        app->view()->requestActivate();
        // Gives the Tab presses a known starting point on the home screen.
        app->find("home.screen")->forceActiveFocus();
        // Tab to the tile's Start, as a keyboard user would.
        bool reached = false;
        // Compares the item itself and not its name: the tiles' Start buttons are all called the
        // same, so tabTo would stop at whichever came first.
        for (int i = 0; i < 80 && !reached; ++i) {
            app->key(Qt::Key_Tab);
            reached = app->view()->activeFocusItem() == start;
        }
        QVERIFY2(reached, "Tab never reached the tile's Start");
        app->key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("picker.content"), 10000);

        // Reading order: back arrow, whole course, batches, ..., the start button last.
        QVERIFY(tabTo(*app, "picker.back"));
        app->key(Qt::Key_Tab);
        QCOMPARE(focusedName(*app), QStringLiteral("audience.whole"));
        app->key(Qt::Key_Tab);
        QCOMPARE(focusedName(*app), QStringLiteral("audience.batches"));
        app->key(Qt::Key_Space);
        QTRY_VERIFY(app->shows("batch.b-phy-ma"));
        // The small limit makes this a check on distance too: the first batch has to come within
        // ten stops of the audience choice.
        QVERIFY(tabTo(*app, "batch.b-phy-ma", 10));
        app->key(Qt::Key_Space);
        QVERIFY(app->find("batch.b-phy-ma")->property("checked").toBool());
        // The row keeps the focus after the change.
        QCOMPARE(focusedName(*app), QStringLiteral("batch.b-phy-ma"));
        QVERIFY(tabTo(*app, "batch.b-math-ev", 12));
        // The first batch was ticked with Space and this one with Return, so both keys are
        // covered.
        app->key(Qt::Key_Return);
        QVERIFY(app->find("batch.b-math-ev")->property("checked").toBool());
        // Auto settings by keyboard: each switch flips on its key, and the start request carries the end state.
        const auto checked = [&](const char *name) { return app->find(name)->property("checked").toBool(); };
        QVERIFY(tabTo(*app, "auto.reveal.switch", 12));
        QVERIFY(checked("auto.reveal.switch"));
        app->key(Qt::Key_Space);
        QTRY_VERIFY(!checked("auto.reveal.switch"));
        QVERIFY(tabTo(*app, "auto.next.switch", 4));
        QVERIFY(checked("auto.next.switch"));
        app->key(Qt::Key_Return);
        QTRY_VERIFY(!checked("auto.next.switch"));
        // The pause choices are shown only while moving on by itself is switched on; they leave
        // here and come back after the next key.
        QTRY_VERIFY(!app->shows("auto.pause.15"));
        app->key(Qt::Key_Space);
        QTRY_VERIFY(checked("auto.next.switch"));
        QTRY_VERIFY(app->shows("auto.pause.15"));
        // Hiding and showing the choices below must not move the focus off the switch, nor flip
        // the other switch.
        QCOMPARE(focusedName(*app), QStringLiteral("auto.next.switch"));
        QVERIFY(!checked("auto.reveal.switch"));
        QVERIFY(tabTo(*app, "auto.pause.15", 12));
        app->key(Qt::Key_Space);
        QVERIFY(app->find("auto.pause.15")->property("selected").toBool());
        QVERIFY(tabTo(*app, "batches.open", 20));
        const QSet<QString> before = runIdsOf(mixedTest);
        app->key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app->container()->router()->location().startsWith("/run/"), 10000);
        const LiveRun *run = newRunOf(mixedTest, before);
        QVERIFY(run);
        QCOMPARE(run->batchNames, (QStringList{"Morning A", "Evening"}));
        // The end state of the keys above: reveal was flipped once and is off, next was flipped
        // twice and is on, and the chosen pause arrives as 15 seconds.
        QVERIFY(!run->autoSettings.autoReveal);
        QVERIFY(run->autoSettings.autoNext);
        QCOMPARE(run->autoSettings.revealSeconds, 15);
    }

    void everyControlHasARoleAndName()
    {
        auto app = signedInApp();
        QVERIFY(openPicker(*app, mixedTest));
        app->click("audience.batches");
        QTRY_VERIFY(app->shows("batch.b-phy-ma"));
        QStringList names;
        QStringList unnamed;
        // A std::function, because the lambda calls itself by name while walking down the tree.
        // Null nodes end a branch, which covers children without an interface.
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            if (!node)
                return;
            const auto role = node->role();
            const bool control = role == QAccessible::Button || role == QAccessible::CheckBox ||
                                 role == QAccessible::RadioButton;
            // A hidden control is not counted, but its children are still visited.
            if (control && !node->state().invisible) {
                const QString name = node->text(QAccessible::Name);
                (name.isEmpty() ? unnamed : names) << name;
            }
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(app->view()));
        QVERIFY2(unnamed.isEmpty(), qPrintable(QString::number(unnamed.size()) + " unnamed controls"));
        for (const QString &expected :
             {QStringLiteral("Back to live tests"), QStringLiteral("All students of the courses"),
              QStringLiteral("Pick batches"), QStringLiteral("Open lobby and invite"),
              QStringLiteral("Show the answer by itself"), QStringLiteral("When I press Start")})
            QVERIFY2(names.contains(expected), qPrintable(expected));
        // A batch row's accessible name goes on after the batch's own name, so only the beginning
        // is matched.
        QVERIFY(std::any_of(names.begin(), names.end(),
                            [](const QString &n) { return n.startsWith(QStringLiteral("Morning A, ")); }));
    }
};

// Supplies main. As the class is declared in this source file, its generated moc code has to be
// included after it.
QTEST_MAIN(TstPicker)
#include "tst_picker.moc"
