// Whole runs hosted through the real run screen against the demo backend, in-process on a free port.
#include "appdriver.h"
#include "fakeplatform.h"
#include "demosession.h"

#include "api/autosettings.h"
#include "api/livetestapi.h"
#include "api/livetestsession.h"
#include "core/appconfig.h"
#include "core/platform/platform.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "demobackend.h"
#include "demoworld.h"
#include "l10n/l10n.h"
#include "live/runargs.h"
#include "liverun.h"
#include "runengine.h"
#include "signalrhub.h"
#include "signalrhuberror.h"
#include "store/securekeyvaluestore.h"
#include "store/settingscontroller.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>
#include <QTest>

using namespace qv;

namespace {

// Six questions: single, multi, true/false, number, single with a picture, single with a passage.
const QString everyType = QStringLiteral("lt-motion");

QCoro::Task<LiveTestSession> startRun(LiveTestApi *api, QString testId,
                                      std::optional<AutoSettings> autoSettings)
{
    LiveTestSession session = co_await api->start(testId, autoSettings, true);
    co_return session;
}

// The backend's "Reveal", answered only once the gate opens: a reveal that is still under way.
QCoro::Task<QJsonValue> heldReveal(demo::RunEngine *engine, QFuture<void> gate, SignalrHubCall call)
{
    co_await gate;
    const demo::RunEngine::Outcome outcome = engine->reveal(call.user, call.arguments.at(0).toString());
    if (!outcome.ok())
        throw SignalrHubError(outcome.error);
    co_return QJsonValue(QJsonValue::Null);
}

QCoro::Task<QList<LiveTestSession>> pastRuns(LiveTestApi *api)
{
    QList<LiveTestSession> runs = co_await api->sessions(100);
    co_return runs;
}

} // namespace

class TstRunStage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<demo::DemoBackend> m_backend;
    ScriptedWindow *m_window = nullptr;
    RecordingAudio *m_audio = nullptr;

    void startBackend(double pace, double timeScale)
    {
        demo::DemoOptions options = fastDemoOptions(pace, timeScale);
        options.classSize = 8;
        m_backend = std::make_unique<demo::DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
    }

    std::unique_ptr<AppDriver> signedInApp(QSize size = QSize(1440, 900))
    {
        return signedInToDemo(*m_backend, size);
    }

    // Opens a new run of the test on the run screen, as the audience picker does after its start request.
    LiveTestSession openNewRun(AppDriver &app, const QString &testId,
                               std::optional<AutoSettings> autoSettings = std::nullopt)
    {
        const LiveTestSession session =
            QCoro::waitFor(startRun(app.container()->liveTestApi(), testId, autoSettings));
        const RunArgs args{session.id, session.title, session.questionCount, session.invited};
        app.container()->router()->replace(Routes::run(session.id), QVariant::fromValue(args));
        return session;
    }

    demo::LiveRun *backendRun(const QString &id) { return m_backend->engine().run(id); }

    static bool waitShows(AppDriver &app, const QString &name, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return app.shows(name); }, ms);
    }

    static bool waitText(AppDriver &app, const QString &name, const QString &text, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return app.shows(name) && app.text(name) == text; }, ms);
    }

    // The confirmation dialog's buttons, once it is open.
    static void answer(AppDriver &app, bool yes)
    {
        QVERIFY(waitShows(app, "confirm.ok"));
        QTest::qWait(250); // the dialog's entrance
        app.click(yes ? "confirm.ok" : "confirm.cancel");
        QVERIFY(QTest::qWaitFor([&] { return !app.shows("confirm.ok"); }, 5000));
        QTest::qWait(200); // the dialog's exit
    }

    int played(const QString &effect) const
    {
        return int(m_audio->played.count(QStringLiteral("sounds/") + effect + QStringLiteral(".wav")));
    }

    // Reveals the open question and returns once the stage shows the reveal.
    void revealAndWait(AppDriver &app)
    {
        QVERIFY(waitShows(app, "question.reveal"));
        app.click("question.reveal");
        QVERIFY(waitShows(app, "question.next"));
    }

private slots:
    void init()
    {
        const FakePlatform fakes = FakePlatform::install();
        m_window = fakes.window;
        m_audio = fakes.audio;
    }

    void cleanup()
    {
        m_backend.reset();
        Platform::reset();
    }

    void aWholeRunThroughEveryQuestionType()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);

        // The lobby fills: everyone joins at once at this pace, and each name pops in as a chip.
        QVERIFY(waitShows(*app, "lobby.view"));
        const demo::LiveRun *run = backendRun(session.id);
        QVERIFY(QTest::qWaitFor([&] { return run->joined.size() >= 4; }, 10000));
        QTest::qWait(300);
        QVERIFY(QTest::qWaitFor([&] { return app->findAll("j-").size() == run->joined.size(); }, 10000));
        QVERIFY(app->shows("j-" + m_backend->world().students.value(run->joined.first()).name));
        const QString everyone = QString::number(run->joined.size());
        QCOMPARE(app->text("stage.title"), session.title);
        QVERIFY(!app->shows("stage.reconnecting"));

        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.view"));
        QVERIFY(QTest::qWaitFor([&] { return played("ding") == 1; }, 5000));
        QCOMPARE(app->find("question.number")->property("label").toString(), "Question 1 of 6");

        // Question 1 (single): lock, then reveal with counts and who answered.
        QVERIFY(waitShows(*app, "question.lock"));
        // Answers come in against everyone who joined.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QString answered = app->text("question.answered");
                return answered.endsWith(" / " + everyone) && answered != "Answered 0 / " + everyone;
            },
            10000));
        app->click("question.lock");
        QVERIFY(waitShows(*app, "question.locked"));
        QVERIFY(!app->shows("question.lock"));
        QVERIFY(QTest::qWaitFor([&] { return played("lock") == 1; }, 5000));
        revealAndWait(*app);
        QVERIFY(app->shows("whoAnswered.panel"));
        QVERIFY(app->shows("option.1.count"));
        QVERIFY(app->find("reveal.correct")->property("label").toString().startsWith("Correct "));
        QCOMPARE(app->find("question.next")->property("text").toString(), l10n().nextQuestion());

        // Questions 2 to 5: multi, true/false, number, picture.
        for (int number = 2; number <= 6; ++number) {
            app->click("question.next");
            QVERIFY(QTest::qWaitFor(
                [&] {
                    QQuickItem *pill = app->find("question.number");
                    return pill && pill->property("label").toString() ==
                                       QStringLiteral("Question %1 of 6").arg(number);
                },
                10000));
            QVERIFY(waitShows(*app, "question.reveal"));
            if (number == 4) {
                QVERIFY(waitText(*app, "question.numeric", l10n().typeANumber()));
                QVERIFY(!app->shows("question.options"));
            }
            if (number == 5)
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        QQuickItem *image = app->find("question.image");
                        return image && image->property("status").toInt() == 1; // Image.Ready
                    },
                    10000));
            revealAndWait(*app);
            if (number == 4)
                QVERIFY(waitText(*app, "question.numeric", "Correct answer: 5"));
        }
        QCOMPARE(played("ding"), 6);

        // The last question offers the results, which end the run.
        QCOMPARE(app->find("question.next")->property("text").toString(), l10n().revealResults());
        app->click("question.next");
        QVERIFY(waitShows(*app, "show"));
        QVERIFY(!app->shows("stage.bar"));
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Finished);

        QVERIFY(waitShows(*app, "show.close"));
        QTest::qWait(400); // the cross-fade
        app->click("show.close");
        QVERIFY(waitShows(*app, "home.screen"));
    }

    void twoStudentsOfOneNameAreTwoChips()
    {
        startBackend(0, 1);
        const demo::DemoTest *test = m_backend->world().test(everyType);
        QVERIFY(test);
        QStringList twins;
        for (const QString &id : m_backend->world().studentsOfCourses(test->courseIds)) {
            if (!m_backend->world().students.value(id).joinsOnlyWhenInvitedAgain && twins.size() < 2)
                twins.append(id);
        }
        QCOMPARE(twins.size(), 2);
        const QString twice = QStringLiteral("Priya Shah");
        for (const QString &id : twins)
            m_backend->world().students[id].name = twice;
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        const demo::LiveRun *run = backendRun(session.id);
        QVERIFY(QTest::qWaitFor([&] { return run->joined.contains(twins.at(0)) && run->joined.contains(twins.at(1)); },
                                10000));
        QVERIFY(QTest::qWaitFor([&] { return app->findAll("j-").size() == run->joined.size(); }, 10000));
        QCOMPARE(app->findAll("j-" + twice).size(), 2);

        QTest::qWait(400);
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.reveal"));
        // Every student who joined is in who answered, under an option or under "No answer".
        revealAndWait(*app);
        QVERIFY(app->shows("whoAnswered.panel"));
        const auto named = [&] {
            const QList<QQuickItem *> chips = app->findAll("whoAnswered.chip");
            return std::count_if(chips.begin(), chips.end(), [&](QQuickItem *chip) {
                return chip->property("text").toString().startsWith(twice);
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(named(), 2, 5000);
    }

    void theLobbyOpensFromTheAudiencePicker()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        QVERIFY(QTest::qWaitFor([&] { return app->shows("liveTest.lt-mixed"); }, 10000));
        app->click(AppDriver::findBelow(app->find("liveTest.lt-mixed"), "liveTest.start"));
        QVERIFY(waitShows(*app, "picker.content"));
        app->click("audience.whole");
        QVERIFY(QTest::qWaitFor([&] { return app->find("batches.open")->isEnabled(); }, 5000));
        app->click("batches.open");

        QVERIFY(waitShows(*app, "lobby.view"));
        QVERIFY(QTest::qWaitFor([&] { return !app->findAll("j-").isEmpty(); }, 10000));
        QCOMPARE(app->text("stage.title"), "Science Olympiad Warm-up");
        QVERIFY(waitShows(*app, "auto.status")); // this test runs by itself after the answers
    }

    void cancellingFromTheLobbyAsksFirst()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.view"));

        app->click("stage.close");
        QVERIFY(waitText(*app, "confirm.title", l10n().cancelTestTitle()));
        answer(*app, false); // "Keep going"
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Lobby);
        QVERIFY(app->shows("lobby.view"));

        app->click("stage.close");
        answer(*app, true); // "Cancel test"
        QVERIFY(waitShows(*app, "cancelled.panel"));
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Cancelled);
        QVERIFY(!app->shows("stage.menu"));

        // Afterwards the close button leaves without asking.
        app->click("stage.close");
        QVERIFY(waitShows(*app, "home.screen"));
        QVERIFY(!app->shows("confirm.ok"));
    }

    void soundSwitchAndSignOutAfterTheTest()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.view"));
        QTest::qWait(400);

        // The stage's sound switch flips the setting and names what it will do next.
        QCOMPARE(app->find("stage.sound")->property("text").toString(), l10n().muteSounds());
        app->click("stage.sound");
        QVERIFY(QTest::qWaitFor([&] { return app->container()->settings().muted; }, 2000));
        QCOMPARE(app->find("stage.sound")->property("text").toString(), l10n().turnSoundsOn());

        // Cancelled from the menu; with "Sign out after each test" on, leaving signs out.
        app->container()->settingsController()->setSignOutAfterTest(true);
        app->click("stage.menu");
        QVERIFY(waitShows(*app, "stage.menu.cancel"));
        QVERIFY(!app->shows("stage.menu.endTest")); // not in the lobby
        QTest::qWait(250);
        app->click("stage.menu.cancel");
        answer(*app, true);
        QVERIFY(waitShows(*app, "cancelled.back"));
        QTest::qWait(400);
        app->key(Qt::Key_Return); // "Back to live tests" has the focus
        QVERIFY(waitShows(*app, "login.screen"));
    }

    void startingWithNobodyJoinedAsksFirst()
    {
        startBackend(1000, 1); // nobody joins during the test
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.waiting"));
        QTest::qWait(400);

        // Inviting again reports how many were asked once more.
        const qsizetype invited = backendRun(session.id)->invited.size();
        app->click("lobby.sendAgain");
        QVERIFY(waitText(*app, "toast.text", l10n().sentAgain(int(invited))));

        // The clicker's forward key asks too, and never answers the question itself.
        app->key(Qt::Key_PageDown);
        QVERIFY(waitText(*app, "confirm.title", l10n().nobodyJoinedYet()));
        QTest::qWait(250);
        app->key(Qt::Key_PageDown);
        app->key(Qt::Key_Right);
        QTest::qWait(200);
        QVERIFY(app->shows("confirm.ok"));
        app->key(Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !app->shows("confirm.ok"); }, 5000));
        QTest::qWait(200);
        QVERIFY(app->shows("lobby.view"));
        QCOMPARE(backendRun(session.id)->current, -1);

        app->click("lobby.start");
        answer(*app, true); // "Start anyway"
        QVERIFY(waitShows(*app, "question.view"));
        QCOMPARE(backendRun(session.id)->current, 0);
    }

    void endingTheTestEarlyFromTheMenu()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.start"));
        // The lobby fades in over the connecting view, not over a second lobby that goes away after the fade.
        QCOMPARE(app->findAll("lobby.start").size(), 1);
        QTest::qWait(400); // the lobby's fade-in
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.reveal"));

        app->click("stage.menu");
        QVERIFY(waitShows(*app, "stage.menu.endTest"));
        QTest::qWait(250);
        app->click("stage.menu.endTest");
        QVERIFY(waitText(*app, "confirm.title", l10n().endTestTitle()));
        answer(*app, true);
        QVERIFY(waitShows(*app, "show"));
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Finished);
    }

    void aCancelConfirmedWhileARevealIsUnderWayStillCancels()
    {
        startBackend(0, 1);
        QPromise<void> gate;
        gate.start();
        demo::RunEngine *engine = &m_backend->engine();
        m_backend->hub().addAsyncMethod("Reveal", [engine, future = gate.future()](SignalrHubCall call) {
            return heldReveal(engine, future, std::move(call));
        });
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.start"));
        QTest::qWait(400);
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.reveal"));
        QTest::qWait(400);

        app->click("question.reveal");
        QVERIFY(QTest::qWaitFor([&] { return app->find("question.reveal")->property("busy").toBool(); }, 5000));
        app->click("stage.close");
        QVERIFY(waitText(*app, "confirm.title", l10n().cancelTestTitle()));
        answer(*app, true);
        // The cancel waits for the reveal, and the bar shows it waiting.
        QVERIFY(app->find("stage.close")->property("busy").toBool());
        QVERIFY(!app->find("stage.menu")->isEnabled());
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Running);

        gate.finish();
        QVERIFY(waitShows(*app, "cancelled.panel"));
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Cancelled);
        QVERIFY(!app->find("stage.close")->property("busy").toBool());
    }

    void theMenuButtonSaysWhatItsMenuHolds()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.start"));
        QCOMPARE(app->find("stage.menu")->property("accessibleName").toString(), l10n().cancelTest());
        QTest::qWait(400);
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.reveal"));
        QCOMPARE(app->find("stage.menu")->property("accessibleName").toString(),
                 l10n().endTestNow() + ", " + l10n().cancelTest());
    }

    void aDroppedHubShowsReconnectingAndRecovers()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.start"));
        QTest::qWait(400);
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.reveal"));

        m_backend->hub().dropAll();
        QVERIFY(waitShows(*app, "stage.reconnecting"));
        QCOMPARE(app->find("stage.reconnecting")->property("label").toString(), l10n().reconnecting());

        // Meanwhile the backend moves on; back online the stage shows where the run is.
        demo::LiveRun *run = backendRun(session.id);
        QVERIFY(m_backend->engine().lock(run->hostUserId, session.id).ok());
        QVERIFY(QTest::qWaitFor([&] { return !app->shows("stage.reconnecting"); }, 15000));
        QVERIFY(waitShows(*app, "question.locked"));
    }

    void aRunOpenedFromPastResultsRejoinsItsLobby()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const QList<LiveTestSession> runs = QCoro::waitFor(pastRuns(app->container()->liveTestApi()));
        const auto lobbyRun = std::find_if(runs.begin(), runs.end(), [](const LiveTestSession &s) {
            return s.status == SessionStatus::Lobby;
        });
        QVERIFY(lobbyRun != runs.end());

        app->click("home.tab.past");
        QVERIFY(waitShows(*app, "pastRun." + lobbyRun->id));
        QTest::qWait(600); // the tab's change
        app->click("pastRun." + lobbyRun->id);
        QVERIFY(waitShows(*app, "lobby.view"));
        QVERIFY(QTest::qWaitFor([&] { return app->text("stage.title") == lobbyRun->title; }, 5000));

        // The back key cannot leave a live run; it asks to cancel it instead.
        app->key(Qt::Key_Left, Qt::AltModifier);
        QVERIFY(waitText(*app, "confirm.title", l10n().cancelTestTitle()));
        answer(*app, false);
        QVERIFY(app->shows("lobby.view"));
    }

    void leavingTheScreenClosesTheHubButNotTheRun()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.view"));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->hub().connectionIds().size() == 1; }, 5000));

        app->container()->router()->go("/");
        QVERIFY(waitShows(*app, "home.screen"));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->hub().connectionIds().isEmpty(); }, 5000));
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Lobby);
    }

    void theClickerDrivesARunFromLobbyToResults()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !app->findAll("j-").isEmpty() &&
                       app->findAll("j-").size() == backendRun(session.id)->joined.size();
            },
            10000));

        // Keys that must never do harm.
        for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_Left, Qt::Key_B, Qt::Key_Period, Qt::Key_Escape})
            app->key(key);
        QTest::qWait(200);
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Lobby);
        QVERIFY(!app->shows("confirm.ok"));

        app->key(Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return m_window->fullScreen; }, 2000));
        app->key(Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !m_window->fullScreen; }, 2000));

        const demo::LiveRun *run = backendRun(session.id);
        QTest::qWait(400); // the lobby's fade-in
        for (int index = 0; index < 6; ++index) {
            app->key(index % 2 ? Qt::Key_Right : Qt::Key_PageDown); // lobby start / next question
            QVERIFY(QTest::qWaitFor([&] { return run->current == index && app->shows("question.reveal"); },
                                    10000));
            app->key(Qt::Key_PageDown); // reveal
            QVERIFY(QTest::qWaitFor([&] { return app->shows("question.next"); }, 10000));
        }
        app->key(Qt::Key_PageDown); // "Reveal results"
        QVERIFY(waitShows(*app, "show"));
        QCOMPARE(run->status, demo::LiveRun::Status::Finished);
    }

    void autoModeRunsByItselfAndCanBePausedAndResumed()
    {
        startBackend(0, 0.02);
        auto app = signedInApp();
        AutoSettings autoSettings;
        autoSettings.autoReveal = true;
        autoSettings.autoNext = true;
        autoSettings.revealSeconds = 30;
        const LiveTestSession session = openNewRun(*app, everyType, autoSettings);
        QVERIFY(waitShows(*app, "auto.status"));
        QVERIFY(app->text("auto.text").startsWith(l10n().autoLabel() + " · "));
        QVERIFY(waitShows(*app, "lobby.start"));
        QTest::qWait(400);
        app->click("lobby.start");

        // The teacher takes over, then hands back; the backend finishes the run by itself.
        QVERIFY(waitShows(*app, "question.view"));
        QVERIFY(QTest::qWaitFor(
            [&] { return app->shows("auto.pause") && app->find("auto.pause")->isEnabled(); }, 5000));
        app->click("auto.pause");
        demo::LiveRun *run = backendRun(session.id);
        QVERIFY(QTest::qWaitFor([&] { return run->autoPaused; }, 5000));
        QVERIFY(waitShows(*app, "auto.resume"));
        QVERIFY(waitText(*app, "auto.text", l10n().autoLabel() + " · " + l10n().autoPaused()));
        const qsizetype askedWhilePaused = run->asked.size();
        QTest::qWait(1500);
        QCOMPARE(run->asked.size(), askedWhilePaused);

        app->click("auto.resume");
        QVERIFY(QTest::qWaitFor([&] { return app->shows("show"); }, 30000));
        QCOMPARE(run->asked.size(), 6);
        QCOMPARE(played("ding"), 6);
    }
};

QTEST_MAIN(TstRunStage)
#include "tst_runstage.moc"
