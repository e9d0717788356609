// The results end to end against the demo backend: a finished run's show, the result screen with its
// leaderboard, statistics and awards, and the report saved into the downloads folder.
#include "appdriver.h"
#include "demosession.h"
#include "fakeplatform.h"
#include "support/downloadsfolder.h"

#include "core/appconfig.h"
#include "core/platform/platform.h"
#include "demobackend.h"
#include "demoworld.h"
#include "liverun.h"
#include "nav/router.h"
#include "runengine.h"
#include "store/securekeyvaluestore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace qv;
using qv::test::DownloadsFolder;

namespace {

} // namespace

// Drives the whole app against a demo backend in the same process and compares what the screens
// show with the backend's own run data. Before each test init() builds a fresh backend and
// installs the platform fakes; each test then signs in an app of its own, navigates by router or
// by clicks, and polls until the screen catches up. finishedRun() plays a new run straight on the
// engine, without the app, while the other tests use runs the demo backend already holds. The app
// is local to the test function, so it is gone before cleanup() takes down the backend and the
// platform.
class TstResults : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<demo::DemoBackend> m_backend;
    // Both recorders are set anew by init() for every test, so what they hold comes from the
    // current test alone.
    RecordingAudio *m_audio = nullptr;
    RecordingOpener *m_opener = nullptr;
    // Installed once for the whole class and emptied before each test, which lets a test count
    // files from zero.
    DownloadsFolder m_downloads;

    std::unique_ptr<AppDriver> signedInApp(QSize size = QSize(1440, 900))
    {
        return signedInToDemo(*m_backend, size);
    }

    // A run of the whole course of a test, hosted, every question shown and revealed once the class has
    // answered, then finished.
    QString finishedRun(const QString &testId)
    {
        demo::RunEngine &engine = m_backend->engine();
        const demo::DemoAccount *host = m_backend->world().accountByEmail(demoTeacher);
        const demo::DemoTest *test = m_backend->world().test(testId);
        // An empty id is the one failure signal of this helper: unknown account or test, a refused
        // start, or a run that did not end as Finished. Callers check for it before using the id.
        if (!host || !test)
            return {};
        QString error;
        demo::RunEngine::StartRequest request;
        request.wholeCourse = true;
        demo::LiveRun *run = engine.start(*host, *test, request, &error);
        if (!run)
            return {};
        // From here on the run is looked up by this id at every step instead of through the
        // pointer from start().
        const QString id = run->id;
        engine.host(host->userId, id);
        // Most of the class joins at once; a few only when invited again, which this run does without.
        if (!QTest::qWaitFor([&] { return engine.run(id)->joined.size() >= 4; }, 5000))
            qWarning("too few students joined");
        for (int i = 0; i < engine.run(id)->questions.size(); ++i) {
            // Questions go strictly show, wait, reveal, one index at a time, so each is revealed
            // before the next is shown.
            engine.showQuestion(host->userId, id, i);
            // Some never answer: give the others a moment.
            (void)QTest::qWaitFor(
                [&] { return engine.run(id)->answers.at(i).size() >= engine.run(id)->joined.size(); }, 500);
            // Reveals whether or not everyone answered; the wait's result is dropped on purpose,
            // so a silent student costs at most 500 ms per question.
            engine.reveal(host->userId, id);
        }
        engine.finish(host->userId, id);
        return engine.run(id)->status == demo::LiveRun::Status::Finished ? id : QString();
    }

private slots:
    void initTestCase() { QVERIFY(m_downloads.install(QStringLiteral("Downloads here"))); }

    void init()
    {
        demo::DemoOptions options = fastDemoOptions();
        // Small enough to run quickly, yet finishedRun() still gets its four joiners: three for
        // the podium and at least one ranked below it.
        options.classSize = 5;
        m_backend = std::make_unique<demo::DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));

        const FakePlatform fakes = FakePlatform::install();
        m_audio = fakes.audio;
        m_opener = fakes.opener;
        m_downloads.clear();
    }

    void cleanup()
    {
        m_backend.reset();
        Platform::reset();
    }

    void aFinishedRunPlaysItsShowAndListsEveryone()
    {
        const QString id = finishedRun(QStringLiteral("lt-motion"));
        QVERIFY(!id.isEmpty());
        const int entries = int(m_backend->engine().run(id)->joined.size());
        // With fewer than four entries the rank rows checked further down would be empty or their
        // expected number negative.
        QVERIFY(entries >= 4);

        auto app = signedInApp();
        app->container()->router()->push(QStringLiteral("/results/%1/show").arg(id));
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("show"), 10000);
        QCOMPARE(app->text("show.heading"), "Results");
        QCOMPARE(app->text("show.title"), m_backend->engine().run(id)->title);
        QVERIFY(app->shows("show.skip"));
        // Uses find() rather than shows(): the confetti must not exist at all yet, so that its
        // later appearance marks the podium's moment.
        QVERIFY(!app->find("show.confetti"));

        // The ranks below the podium come in, the podium rises with the fanfare and the confetti falls.
        QTRY_VERIFY_WITH_TIMEOUT(app->find("show.confetti"), 15000);
        // The recorder keeps every sound played so far, so these checks can follow the confetti
        // without catching each sound as it starts.
        QVERIFY(m_audio->played.contains("sounds/fanfare.wav"));
        QVERIFY(m_audio->played.contains("sounds/drumroll.wav"));
        QVERIFY(m_audio->played.contains("sounds/whoosh.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("show.playAgain"), 5000);
        QVERIFY(m_audio->played.contains("sounds/applause.wav"));
        // The podium takes three and the column lists at most seven more: 5 entries give 2 rows,
        // 12 would give 7.
        QCOMPARE(app->findAll("show.rankRow.name").size(), std::min(entries - 3, 7));
        QCOMPARE(app->findAll("show.podium.name").size(), 3);

        app->click("show.fullLeaderboard");
        QTRY_VERIFY(app->shows("leaderboard.dialog.table"));
        QQuickItem *table = app->find("leaderboard.dialog.table");
        // Searched below the dialog's table so that no other leaderboard list can match. The
        // list's count is read because it covers rows that are not drawn.
        QTRY_COMPARE(AppDriver::findBelow(table, "leaderboard.list")->property("count").toInt(), entries);
        app->click("leaderboard.dialog.close");
        QTRY_VERIFY(!app->shows("leaderboard.dialog.table"));
    }

    void reportIsSavedAndOpened()
    {
        auto app = signedInApp();
        app->container()->router()->push(QStringLiteral("/results/run-1003"));
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("result.download"), 10000);
        // Named after the title and the local minute of the download, which may turn while it runs.
        const auto named = [](const QDateTime &at) {
            // A download at 14:05 local time gives a name ending in T1405.csv.
            return QStringLiteral("live-test-Science-Olympiad-Warm-up-%1.csv")
                .arg(at.toString(QStringLiteral("yyyy-MM-dd'T'HHmm")));
        };
        const QString early = named(QDateTime::currentDateTime());
        app->click("result.download");
        QTRY_COMPARE_WITH_TIMEOUT(m_downloads.files().size(), 1, 10000);
        const QString name = m_downloads.files().constFirst();
        // Clicked at 14:05:59 and saved at 14:06:01, the file may carry T1405 or T1406; the first
        // matches the name taken before the click, the second the one computed now.
        QVERIFY2(name == early || name == named(QDateTime::currentDateTime()), qPrintable(name));
        const QString path = m_downloads.path() + '/' + name;
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Compares raw bytes, so encoding and line endings must match the backend's report too.
        QCOMPARE(saved.readAll(), m_backend->engine().run("run-1003")->reportCsv());

        QTRY_COMPARE(app->text("toast.text"), "Report saved: " + QDir::toNativeSeparators(path));
        // The bar fades in after its text is set.
        QTRY_VERIFY(app->shows("toast.action"));
        // It stays until the teacher acts on it: past a plain message's 4 s and its own 8 s display time.
        QTest::qWait(8500);
        QVERIFY(app->shows("toast.text"));
        app->click("toast.action");
        // The whole list is compared, so opening the file twice or opening something else as well
        // would fail.
        QTRY_COMPARE(m_opener->opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QTRY_VERIFY(!app->shows("toast.text"));
    }

    void aRefusedReportWritesNothingAndSaysWhy()
    {
        auto app = signedInApp();
        // A cancelled run has no report.
        app->container()->router()->push(QStringLiteral("/results/run-1004"));
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("result.download"), 10000);
        // The screen offers the download even with nobody in the run, so the refusal has to come
        // from the backend.
        QVERIFY(app->shows("result.nobody"));
        app->click("result.download");
        QTRY_COMPARE_WITH_TIMEOUT(app->text("toast.text"), "The report could not be downloaded (HTTP 404).",
                                  10000);
        // Without a saved file there is nothing to open, so the message comes without its button.
        QVERIFY(!app->shows("toast.action"));
        QVERIFY(m_downloads.files().isEmpty());
    }

    void pastResultsOpenAResultThatReplaysItsShow()
    {
        auto app = signedInApp();
        app->click("home.tab.past");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("pastRun.run-1003"), 10000);
        // The tab slides in before its tiles can be tapped.
        QTRY_COMPARE(app->find("home.pages")
                         ->property("contentItem")
                         .value<QQuickItem *>()
                         ->property("moving")
                         .toBool(),
                     false);
        // The check above also passes if the slide has not begun yet, so a fixed pause follows
        // before the tap.
        QTest::qWait(400);
        app->click("pastRun.run-1003");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("result.body"), 10000);
        QCOMPARE(app->text("result.title"), m_backend->engine().run("run-1003")->title);

        const int entries = int(m_backend->engine().run("run-1003")->joined.size());
        QTRY_COMPARE(app->find("result.leaderboard")
                         ->findChild<QQuickItem *>("leaderboard.list")
                         ->property("count")
                         .toInt(),
                     entries);
        // Counts the questions that were asked, which can be fewer than the test holds.
        QCOMPARE(app->find("result.questionList")->property("count").toInt(),
                 int(m_backend->engine().run("run-1003")->asked.size()));
        QVERIFY(app->text("result.question.title").startsWith("1. "));
        QVERIFY(app->text("result.question.label").endsWith("% correct"));
        QVERIFY(app->shows("result.awards"));
        QVERIFY(app->text("result.award.title").startsWith("Fastest: "));

        app->click("result.playShow");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("show.skip"), 10000);
        // Skipping jumps to the show's end state, where the replay button and the awards are
        // visible without waiting for the animation.
        app->click("show.skip");
        QTRY_VERIFY(app->shows("show.playAgain"));
        QVERIFY(app->shows("show.award.fastest"));
        app->click("show.close");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("result.body"), 10000);
        // The show must be removed, not merely hidden behind the result.
        QTRY_VERIFY(!app->find("show"));

        app->click("result.back");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("pastResults.tab"), 10000);
    }

    void aNarrowShowOpenedOnItsOwnKeepsThePodiumAndClosesToItsResult()
    {
        auto app = signedInApp(QSize(1024, 640));
        // go() leaves no result screen underneath, unlike the push() used in the other show test,
        // so closing has to navigate to the result by itself.
        app->container()->router()->go(QStringLiteral("/results/run-1003/show"));
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("show.skip"), 10000);
        app->click("show.skip");
        QTRY_VERIFY(app->shows("show.playAgain"));
        // Too narrow for the rank column: the podium alone.
        QVERIFY(!app->shows("show.rankColumn"));
        QCOMPARE(app->findAll("show.podium.name").size(), 3);
        app->click("show.close");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("result.body"), 10000);
        QCOMPARE(app->container()->router()->location(), "/results/run-1003");
    }

    void aResultOpenedDirectlyGoesBackToPastResults()
    {
        auto app = signedInApp();
        app->container()->router()->go(QStringLiteral("/results/run-1003"));
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("result.body"), 10000);
        // Confirms the precondition: with nothing to pop, the back button must take its fallback
        // route, which names the past tab.
        QVERIFY(!app->container()->router()->canPop());
        app->click("result.back");
        QTRY_COMPARE(app->container()->router()->location(), "/?tab=past");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("pastResults.tab"), 10000);
    }
};

// Supplies main() for the test. The class is declared in a source file, so its moc output has to
// be included after it or the Q_OBJECT members would be undefined at link time.
QTEST_MAIN(TstResults)
#include "tst_results.moc"
