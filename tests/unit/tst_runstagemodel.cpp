// The run screen's model with its services handed in: a real run controller whose hub client talks to a
// scripted live test hub on loopback, a session controller over the real auth client against a scripted
// auth service, and recording sounds, dialogs host and entry reloader.
#include "auth/sessioncontroller.h"
#include "auth/supabaseauthapi.h"
#include "core/appconfig.h"
#include "core/localclock.h"
#include "core/serverclock.h"
#include "features/run/runstagemodel.h"
#include "live/runcontroller.h"
#include "live/signalrhosthub.h"
#include "nav/router.h"
#include "store/settingscontroller.h"
#include "support/memorykeyvaluestore.h"
#include "support/recordingdialoghost.h"
#include "support/recordingentryreloader.h"
#include "support/recordinglivetestapi.h"
#include "support/recordingsoundboard.h"
#include "support/scriptedhttpserver.h"
#include "support/scriptedlivetesthub.h"
#include "support/testjwt.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Text that does not parse gives an empty object instead of an error, so a mistyped literal shows
// up only as missing fields in what the hub sends.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Finishes without suspending. Being a free coroutine, its frame holds no reference to a closure,
// so the task stays valid after the lambda that started it is gone.
QCoro::Task<std::optional<QString>> giveToken()
{
    co_return QStringLiteral("tok");
}

} // namespace

// init() builds a fresh set of services for each test and hands them to the model as raw pointers.
// The run controller is not among them: only joinLobby() makes it, so a test that skips that call
// runs the model without a controller.
class TestRunStageModel : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_http;
    std::unique_ptr<ScriptedHttpServer> m_authServer;
    std::unique_ptr<SupabaseAuthApi> m_auth;
    // Not replaced between tests, unlike the services around it. The session and settings
    // controllers are built with their own starting state in init(), so a test does not start from
    // what an earlier one stored.
    MemoryKeyValueStore m_store;
    std::unique_ptr<SessionController> m_session;
    std::unique_ptr<SettingsController> m_settings;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<RecordingSoundBoard> m_sounds;
    std::unique_ptr<RecordingEntryReloader> m_entries;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<RecordingDialogHost> m_host;
    std::unique_ptr<ScriptedLiveTestHub> m_hub;
    std::unique_ptr<RecordingLiveTestApi> m_api;
    std::unique_ptr<RunController> m_controller;
    std::unique_ptr<RunStageModel> m_stage;

private slots:
    void init()
    {
        // The clock's offset is static state, so it is cleared on both sides of a test to keep a
        // time noted in one from reaching the next.
        ServerClock::reset();
        m_authServer = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_authServer->listen());
        // Signing out goes through the real auth client, so the logout request needs an answer. An
        // empty 204 is enough for it.
        m_authServer->setReply(QStringLiteral("/auth/v1/logout"), ScriptedReply::raw(204, {}, {}));
        const AppConfig config(m_authServer->url().toString(), m_authServer->url().toString(), "key");
        m_auth = std::make_unique<SupabaseAuthApi>(&m_http, config, 2s, 2s);
        // The session starts signed in: the token carries a user and a company, and the expiry
        // passed below lies 3600 seconds ahead, well past the end of the test.
        const QString token = makeJwt({{"sub", "u1"}, {"company_id", "c1"}});
        m_session = std::make_unique<SessionController>(
            m_auth.get(), &m_store, AuthSession::fromTokens(token, "refresh-1", LocalClock::now().addSecs(3600)));
        m_settings = std::make_unique<SettingsController>(&m_store);
        m_router = std::make_unique<Router>(true);
        // Start somewhere other than "/", so that going home and staying put give different
        // locations.
        m_router->push(QStringLiteral("/run/s-1"));
        m_sounds = std::make_unique<RecordingSoundBoard>();
        m_entries = std::make_unique<RecordingEntryReloader>();
        m_dialogs = std::make_unique<Dialogs>();
        // The host works on the dialogs object it is given, so that object has to exist first, and
        // cleanup() lets go of the host before it.
        m_host = std::make_unique<RecordingDialogHost>(m_dialogs.get());
        m_hub = std::make_unique<ScriptedLiveTestHub>();
        QVERIFY(m_hub->listen());
        // Set before any client connects, because this is the state that brings a joining
        // controller to the lobby phase that joinLobby() waits for.
        m_hub->snapshot = json(R"({"status": "lobby", "total": 3, "lobby": {"invited": 5, "joined": 2}})");
        m_api = std::make_unique<RecordingLiveTestApi>();

        // The model is built empty and gets each service through a setter. The controller comes
        // last, from joinLobby(), when everything it may trigger is already in place.
        m_stage = std::make_unique<RunStageModel>();
        m_stage->setSounds(m_sounds.get());
        m_stage->setDialogs(m_dialogs.get());
        m_stage->setEntries(m_entries.get());
        m_stage->setSettings(m_settings.get());
        m_stage->setSession(m_session.get());
        m_stage->setRouter(m_router.get());
    }
    void cleanup()
    {
        // Users go before what they use: the model first, then the controller before its API and
        // hub, the host before the dialogs, and the session before the auth client and its server.
        // Services not listed here are replaced by the next init(), when no model points to them
        // any more.
        m_stage.reset();
        m_controller.reset();
        m_api.reset();
        m_hub.reset();
        m_host.reset();
        m_dialogs.reset();
        m_session.reset();
        m_auth.reset();
        m_authServer.reset();
        ServerClock::reset();
    }

    // Both rows take the same path through close() and differ only in the stored setting, so the
    // reloads and the sound stop are expected either way.
    void leavingReloadsTheListsStopsTheSoundsThenGoesHomeOrSignsOut_data()
    {
        QTest::addColumn<bool>("signOutAfterTest");
        QTest::newRow("home") << false;
        QTest::newRow("signed out") << true;
    }
    void leavingReloadsTheListsStopsTheSoundsThenGoesHomeOrSignsOut()
    {
        QFETCH(bool, signOutAfterTest);
        m_settings->setSignOutAfterTest(signOutAfterTest);
        m_stage->close();
        // Compared without waiting: the reloads and the stop have to happen inside close() itself,
        // before any sign-out has had time to finish.
        QCOMPARE(m_entries->invalidated, (QStringList{"pastSessions", "liveTests"}));
        QCOMPARE(m_sounds->stops, 1);
        // Signing out includes a request to the auth server, so the result is polled for. In the
        // "home" row the session is signed in from the start and this passes at once.
        QTRY_COMPARE(m_session->signedIn(), !signOutAfterTest);
        // Signing out leaves the way to the routes' guard, which follows the session.
        QTRY_COMPARE(m_router->location(), signOutAfterTest ? QStringLiteral("/run/s-1") : QStringLiteral("/"));
    }

    void destructiveStepsAskThroughTheDialogsHandedIn_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirmLabel");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<QString>("command");
        QTest::newRow("cancel") << false << "Cancel this test?"
                                << "The test ends for every student and no result is saved."
                                << "Cancel test" << true << "Cancel";
        QTest::newRow("end early") << true << "End the test now?"
                                   << "The questions not asked yet are skipped. Results are saved for what was asked."
                                   << "End and show results" << false << "Finish";
    }
    void destructiveStepsAskThroughTheDialogsHandedIn()
    {
        QFETCH(bool, finish);
        QFETCH(QString, command);
        joinLobby();
        // Both commands share one flow, so the row's flag picks the call and the rest of the test
        // stays the same for the two.
        const auto ask = [&] { finish ? m_stage->finishEarly() : m_stage->cancel(); };

        ask();
        QVERIFY(m_stage->asking());
        ask(); // one question at a time
        QCOMPARE(m_host->questions.size(), 1);
        // A reference into the recorded list, so it is read in full before the second round
        // appends another question.
        const RecordingDialogHost::Question &asked = m_host->questions.first();
        QTEST(asked.title, "title");
        QTEST(asked.message, "message");
        QTEST(asked.confirmLabel, "confirmLabel");
        QTEST(asked.danger, "danger");

        // A refusal reaches the model asynchronously. Asking again before the model has stopped
        // asking would be dropped, just like the second ask above.
        m_host->answerOpen(false);
        QTRY_VERIFY(!m_stage->asking());
        ask();
        m_host->answerOpen(true);
        // The command is sent only after the yes, and travels over the loopback connection, hence
        // the wait.
        QTRY_COMPARE(m_hub->count(command), 1);
        QVERIFY(!m_stage->asking());
        QCOMPARE(m_hub->callsTo(command).first().arguments, QJsonArray{"s-1"});
    }

    void withoutDialogsNothingIsAskedNorDone()
    {
        joinLobby();
        // Taken away after joining, so the missing dialogs are the only thing that can hold the
        // cancel back.
        m_stage->setDialogs(nullptr);
        m_stage->cancel();
        QVERIFY(!m_stage->asking());
        QVERIFY(m_host->questions.isEmpty());
        // A later command goes out, so a cancel would have gone before it.
        m_controller->lock();
        QTRY_COMPARE(m_hub->count("Lock"), 1);
        QCOMPARE(m_hub->count("Cancel"), 0);
    }

    void stateChangesPlayAndToastOnTheServicesHandedIn()
    {
        joinLobby();
        m_hub->send("question", {json(R"({"id": "q1", "index": 0, "timeLimitMs": 20000})")});
        // The whole list is compared, so this also shows that entering the lobby played no sound.
        QTRY_COMPARE(m_sounds->played, QList<Sfx>{Sfx::Ding});
        m_hub->send("locked", {json(R"({"questionId": "q1"})")});
        QTRY_COMPARE(m_sounds->played, (QList<Sfx>{Sfx::Ding, Sfx::Lock}));

        // The scripted hub answers Reveal with this text. It passes through the controller's error
        // state to the model, which turns it into a toast.
        m_hub->failures.insert("Reveal", "The run has ended");
        m_controller->reveal();
        QTRY_COMPARE(m_host->toasts, QStringList{"The run has ended"});
        QVERIFY(!m_controller->state().error); // cleared, so the same failure toasts again

        m_api->invitedAgain = 3;
        m_controller->sendAgain();
        // Wait for the count first: last() would otherwise still be the earlier error toast.
        QTRY_COMPARE(m_host->toasts.size(), 2);
        QCOMPARE(m_host->toasts.last(), QStringLiteral("Invite sent again to 3 students"));
        // Sending invites again goes through the live test API and not through the hub, and
        // carries the run's id.
        QCOMPARE(m_api->inviteAgainRequests, QStringList{"s-1"});
    }

private:
    // Makes the controller, attaches it to the model and waits for the hub's snapshot to arrive.
    // It sits outside the slots section so that Qt Test does not run it as a test of its own.
    void joinLobby()
    {
        // Copied into the factory below, so a hub client made later does not have to ask the
        // scripted hub for its address.
        const QUrl url = m_hub->hubUrl();
        m_controller = std::make_unique<RunController>(
            RunArgs{"s-1", "Fractions", 3, 5},
            [this, url]() -> std::unique_ptr<LiveTestHostHub> {
                return std::make_unique<SignalrHostHub>(url, [] { return giveToken(); }, &m_http);
            },
            m_api.get());
        // Attached before waiting, since the wait reads the phase through the model, which has to
        // follow the controller to get there.
        m_stage->setController(m_controller.get());
        QTRY_COMPARE(m_stage->state().phase, RunPhase::Lobby);
    }
};

QTEST_MAIN(TestRunStageModel)
#include "tst_runstagemodel.moc"
