// Whole runs hosted through the real run screen against the demo backend, in-process on a free port.
#include "appdriver.h"
#include "demosession.h"
#include "fakeplatform.h"

#include "api/autosettings.h"
#include "api/livetestapi.h"
#include "api/livetestsession.h"
#include "core/appconfig.h"
#include "core/platform/platform.h"
#include "demobackend.h"
#include "demoworld.h"
#include "l10n/l10n.h"
#include "live/runargs.h"
#include "livehub.h"
#include "liverun.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "runengine.h"
#include "signalrhub.h"
#include "signalrhuberror.h"
#include "store/securekeyvaluestore.h"
#include "store/settingscontroller.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QJSValue>
#include <QJsonArray>
#include <QPromise>
#include <QTest>

using namespace qv;

namespace {

// Six questions: single, multi, true/false, number, single with a picture, single with a passage.
const QString everyType = QStringLiteral("lt-motion");

// The id and the settings are taken by value, since a coroutine may be suspended after its
// caller's temporaries are gone. The api is only pointed to and must outlive the task.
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

// A chip of the who-answered panel as "name|points" (0 when it shows none).
QString chipKey(const QString &text)
{
    const qsizetype plus = text.indexOf(QStringLiteral("  +"));
    if (plus >= 0)
        return text.left(plus) + u'|' + text.mid(plus + 3);
    const qsizetype dot =
        text.indexOf(QStringLiteral(" · ")); // a wrong number: the name, then what was typed
    return (dot >= 0 ? text.left(dot) : text) + QStringLiteral("|0");
}

// The who-answered panel as shown: each group's label with its chips (chipKey, sorted).
QMap<QString, QStringList> drawnGroups(AppDriver &app)
{
    QMap<QString, QStringList> groups;
    for (QQuickItem *group : app.findAll(QStringLiteral("whoAnswered.group."))) {
        QQuickItem *label = AppDriver::findBelow(group, QStringLiteral("whoAnswered.label"));
        // The group's chips as its flow lists them: only those in view are made, so the flow's rows are counted.
        QStringList chips;
        if (QQuickItem *flow = AppDriver::findBelow(group, QStringLiteral("whoAnswered.chips"))) {
            for (const QString &text : flow->property("names").toStringList())
                chips << chipKey(text);
        }
        chips.sort();
        groups.insert(label ? label->property("text").toString() : QString(), chips);
    }
    return groups;
}

// What the panel should list for the backend's "revealed" message: each option's choosers (a number
// question: the right and the wrong numbers), then those who gave no answer.
QMap<QString, QStringList> sentGroups(const demo::DemoQuestion &question, const QJsonObject &revealed)
{
    const QJsonArray answers = revealed.value(u"answers").toArray();
    const auto key = [](const QJsonObject &a) {
        return a.value(u"name").toString() + u'|' + QString::number(a.value(u"points").toInt());
    };
    const auto answeredIt = [](const QJsonObject &a) {
        return !a.value(u"optionIds").toArray().isEmpty() || !a.value(u"numeric").isNull();
    };
    QMap<QString, QStringList> groups;
    QStringList none;
    if (question.isNumeric()) {
        QStringList right;
        QStringList wrong;
        for (const QJsonValue &v : answers) {
            const QJsonObject a = v.toObject();
            if (answeredIt(a))
                (a.value(u"correct").toBool() ? right : wrong) << key(a);
        }
        groups.insert(QStringLiteral("Correct %1").arg(revealed.value(u"correctCount").toInt()), right);
        groups.insert(QStringLiteral("Wrong %1").arg(revealed.value(u"wrongCount").toInt()), wrong);
    }
    for (int i = 0; i < question.options.size(); ++i) {
        const demo::DemoOption &option = question.options.at(i);
        QStringList chose;
        for (const QJsonValue &v : answers) {
            if (v.toObject().value(u"optionIds").toArray().contains(option.id))
                chose << key(v.toObject());
        }
        groups.insert(QString(QChar(u'A' + i)) + QStringLiteral(" · ") + option.text, chose);
    }
    for (const QJsonValue &v : answers) {
        if (!answeredIt(v.toObject()))
            none << key(v.toObject());
    }
    groups.insert(QStringLiteral("No answer"), none);
    for (QStringList &chips : groups)
        chips.sort();
    return groups;
}

// The lobby's joined names as its chip flow lists them, newest first: only the chips in view are made, so the
// flow's rows are what is counted.
QStringList joinedNames(AppDriver &app)
{
    QQuickItem *flow = app.find(QStringLiteral("lobby.joinedFlow"));
    return flow ? flow->property("names").toStringList() : QStringList();
}

// Any showing item below `root` whose text or label reads `text`.
bool showsText(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return false;
    if (root->property("text").toString() == text || root->property("label").toString() == text)
        return root->width() > 0 && root->height() > 0;
    const QList<QQuickItem *> children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return showsText(c, text); });
}

} // namespace

class TstRunStage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<demo::DemoBackend> m_backend;
    ScriptedWindow *m_window = nullptr;
    RecordingAudio *m_audio = nullptr;
    // What the panel asked of the hub, in order: the target of every invocation.
    QStringList m_invoked;
    // What the backend sent the panel at each reveal, by question id.
    QHash<QString, QJsonObject> m_revealed;

    void startBackend(double pace, double timeScale)
    {
        demo::DemoOptions options = fastDemoOptions(pace, timeScale);
        options.classSize = 8;
        m_backend = std::make_unique<demo::DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
        m_invoked.clear();
        m_revealed.clear();
        connect(&m_backend->hub(), &SignalrHub::messageReceived, this,
                [this](const QString &, const QJsonObject &message) {
                    if (message.value(u"type").toInt() == 1)
                        m_invoked << message.value(u"target").toString();
                });
        connect(&m_backend->engine(), &demo::RunEngine::hostMessage, this,
                [this](const QString &, const QString &name, const QJsonObject &payload) {
                    if (name == u"revealed")
                        m_revealed.insert(payload.value(u"questionId").toString(), payload);
                });
    }

    // The hub calls made since the first `from` were counted.
    QStringList invokedSince(qsizetype from) const { return m_invoked.mid(from); }

    std::unique_ptr<AppDriver> signedInApp(QSize size = QSize(1440, 900))
    {
        return signedInToDemo(*m_backend, size);
    }

    // Opens a new run of the test on the run screen, as the audience picker does after its start request: the
    // run's screen above home.
    LiveTestSession openNewRun(AppDriver &app, const QString &testId,
                               std::optional<AutoSettings> autoSettings = std::nullopt)
    {
        const LiveTestSession session =
            QCoro::waitFor(startRun(app.container()->liveTestApi(), testId, autoSettings));
        const RunArgs args{session.id, session.title, session.questionCount, session.invited};
        app.container()->router()->push(Routes::run(session.id), QVariant::fromValue(args));
        return session;
    }

    struct OpenLobby {
        std::unique_ptr<AppDriver> app; // null when the lobby did not come to rest with its start button
        LiveTestSession session;
    };

    // A class of one and a backend whose "Reveal" answers only once `gate` opens, with a signed-in app on
    // a new run's lobby, its views at rest: the run-up to a reveal that is still under way.
    OpenLobby lobbyWithRevealsHeld(QFuture<void> gate)
    {
        startBackend(0, 1);
        demo::RunEngine *engine = &m_backend->engine();
        m_backend->hub().addAsyncMethod("Reveal", [engine, gate](SignalrHubCall call) {
            return heldReveal(engine, gate, std::move(call));
        });
        OpenLobby lobby{signedInApp(), {}};
        lobby.session = openNewRun(*lobby.app, everyType);
        if (!waitShows(*lobby.app, "lobby.start") || !waitStageSettled(*lobby.app))
            lobby.app.reset();
        return lobby;
    }

    // Returns the engine's own record and not a copy, so a test that keeps the pointer sees the
    // run change under it. It must not be used after cleanup.
    demo::LiveRun *backendRun(const QString &id) { return m_backend->engine().run(id); }

    // Reports the outcome and does not fail by itself, so that the caller's QVERIFY names the
    // place in the test.
    static bool waitShows(AppDriver &app, const QString &name, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return app.shows(name); }, ms);
    }

    // Asks first whether the item is shown, so the text of an item that is not there yet is never
    // read.
    static bool waitText(AppDriver &app, const QString &name, const QString &text, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return app.shows(name) && app.text(name) == text; }, ms);
    }

    // The confirmation dialog on top, or null when none is open.
    static QObject *confirmDialog(AppDriver &app)
    {
        QQuickItem *host = app.find(QStringLiteral("dialogHost"));
        const QJSValue dialogs = host ? host->property("dialogs").value<QJSValue>() : QJSValue();
        const int open = dialogs.property(QStringLiteral("length")).toInt();
        return open > 0 ? dialogs.property(quint32(open - 1)).toQObject() : nullptr;
    }

    // Waits for the dialog's entrance to end (it is fully open), presses one of its buttons, and waits for
    // its exit to end (it is gone).
    static void answer(AppDriver &app, bool yes)
    {
        QVERIFY(QTest::qWaitFor(
            [&] {
                QObject *dialog = confirmDialog(app);
                return dialog && dialog->property("opened").toBool();
            },
            10000));
        app.click(yes ? "confirm.ok" : "confirm.cancel");
        QVERIFY(QTest::qWaitFor([&] { return !confirmDialog(app); }, 5000));
    }

    // The stage's views have stopped fading: the shown one is opaque and the one it replaced is gone.
    static bool waitStageSettled(AppDriver &app)
    {
        return QTest::qWaitFor(
            [&] {
                QQuickItem *layers[] = {app.find(QStringLiteral("run.layer0")),
                                        app.find(QStringLiteral("run.layer1"))};
                if (!layers[0] || !layers[1])
                    return false;
                int shown = 0;
                for (QQuickItem *layer : layers) {
                    const bool hasView = layer->property("item").value<QQuickItem *>() != nullptr;
                    if (layer->opacity() == 1 && hasView)
                        ++shown;
                    else if (layer->opacity() != 0 || hasView)
                        return false;
                }
                return shown == 1;
            },
            10000);
    }

    // Opens the stage's menu and waits until it has fully opened.
    static bool openStageMenu(AppDriver &app)
    {
        app.click("stage.menu");
        QQuickItem *button = app.find(QStringLiteral("stage.menu"));
        QObject *menu = button ? button->findChild<QObject *>(QStringLiteral("stage.menu.popup")) : nullptr;
        return menu && QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000);
    }

    // Counts the requests, so a test can tell one sound per question from a repeat: "ding" counts
    // the entries "sounds/ding.wav".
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
        QVERIFY(QTest::qWaitFor([&] { return joinedNames(*app).size() == run->joined.size(); }, 10000));
        QVERIFY(app->shows("j-" + m_backend->world().students.value(run->joined.first()).name));
        const QString everyone = QString::number(run->joined.size());
        QCOMPARE(app->text("stage.title"), session.title);
        QVERIFY(!app->shows("stage.reconnecting"));

        // The test holds one question of each kind.
        QStringList kinds;
        for (const demo::DemoQuestion &q : run->questions)
            kinds << q.type + (q.mediaUrl.isEmpty() ? QString() : QStringLiteral("+picture")) +
                         (q.passage.isEmpty() ? QString() : QStringLiteral("+passage"));
        QCOMPARE(kinds, (QStringList{"SINGLE", "MULTI", "TRUE_FALSE", "NUMERIC", "SINGLE+picture",
                                     "SINGLE+passage"}));

        for (int index = 0; index < 6; ++index) {
            const demo::DemoQuestion &q = run->questions.at(index);
            QQuickItem *lobbyLayer = nullptr;
            if (index == 0) {
                QVERIFY(waitStageSettled(*app));
                for (const char *name : {"run.layer0", "run.layer1"}) {
                    QQuickItem *layer = app->find(QString::fromLatin1(name));
                    if (layer && layer->opacity() == 1)
                        lobbyLayer = layer;
                }
                QVERIFY(lobbyLayer);
            }
            app->click(index == 0 ? "lobby.start" : "question.next");
            if (lobbyLayer) {
                // The lobby fades out as a picture of itself: the live lobby is hidden at once (a frame or two),
                // so a screen reader meets only the question, not the lobby's buttons and names for the fade.
                QTRY_VERIFY_WITH_TIMEOUT(!lobbyLayer->isVisible(), 200);
                QVERIFY2(lobbyLayer->opacity() > 0, "the fade was over before the lobby was hidden");
            }
            QVERIFY(QTest::qWaitFor(
                [&] {
                    QQuickItem *pill = app->find("question.number");
                    return pill && pill->property("label").toString() ==
                                       QStringLiteral("Question %1 of 6").arg(index + 1);
                },
                10000));
            QVERIFY(waitShows(*app, "question.reveal"));
            QVERIFY(QTest::qWaitFor([&] { return played("ding") == index + 1; }, 5000));

            // What the open question shows of its kind.
            QQuickItem *view = app->find("question.view");
            QCOMPARE(app->text("question.text"), q.text);
            QCOMPARE(showsText(view, l10n().multipleCorrect()), q.type == u"MULTI");
            QCOMPARE(showsText(view, l10n().typeANumber()), q.isNumeric());
            QCOMPARE(app->shows("question.options"), !q.isNumeric());
            for (int i = 0; i < q.options.size(); ++i)
                QCOMPARE(app->find(QStringLiteral("option.%1").arg(i))->property("text").toString(),
                         q.options.at(i).text);
            QVERIFY(!app->shows(QStringLiteral("option.%1").arg(q.options.size())));
            if (!q.mediaUrl.isEmpty())
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        QQuickItem *image = app->find("question.image");
                        return image && image->property("status").toInt() == 1; // Image.Ready
                    },
                    10000));
            else
                QVERIFY(!app->shows("question.image"));
            if (!q.passage.isEmpty())
                QVERIFY(showsText(view, q.passage));

            if (index == 0) {
                // Answers come in against everyone who joined; the lock closes them.
                QVERIFY(waitShows(*app, "question.lock"));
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
            }
            revealAndWait(*app);

            // The reveal shows what the backend sent: the three counts, each option's count and mark, and
            // who chose what.
            QVERIFY(QTest::qWaitFor([&] { return m_revealed.contains(q.id); }, 5000));
            const QJsonObject sent = m_revealed.value(q.id);
            QQuickItem *correct = app->find("reveal.correct");
            QTRY_COMPARE(correct->property("label").toString(),
                         QStringLiteral("Correct %1").arg(sent.value(u"correctCount").toInt()));
            const QQuickItem *counts = app->find("reveal.counts");
            QVERIFY(counts);
            QCOMPARE(counts->property("wrongText").toString(),
                     QStringLiteral("Wrong %1").arg(sent.value(u"wrongCount").toInt()));
            QCOMPARE(counts->property("noAnswerText").toString(),
                     QStringLiteral("No answer %1").arg(sent.value(u"noAnswerCount").toInt()));
            for (int i = 0; i < q.options.size(); ++i) {
                const QString id = q.options.at(i).id;
                int chose = 0;
                for (const QJsonValue &a : sent.value(u"answers").toArray())
                    chose += a.toObject().value(u"optionIds").toArray().contains(id) ? 1 : 0;
                const QString tile = QStringLiteral("option.%1").arg(i);
                QCOMPARE(app->text(tile + QStringLiteral(".count")), QString::number(chose));
                QCOMPARE(app->find(tile)->property("isRight").toBool(), q.correctOptionIds.contains(id));
            }
            QTRY_COMPARE(drawnGroups(*app), sentGroups(q, sent));
            if (q.isNumeric())
                QVERIFY(waitText(*app, "question.numeric", "Correct answer: 5"));
            QCOMPARE(app->find("question.next")->property("text").toString(),
                     index < 5 ? l10n().nextQuestion() : l10n().revealResults());
        }

        // The last question offers the results, which end the run.
        app->click("question.next");
        QVERIFY(waitShows(*app, "show"));
        QVERIFY(!app->shows("stage.bar"));
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Finished);

        QVERIFY(waitShows(*app, "show.close"));
        QVERIFY(waitStageSettled(*app));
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
        QVERIFY(QTest::qWaitFor([&] { return joinedNames(*app).size() == run->joined.size(); }, 10000));
        QCOMPARE(joinedNames(*app).count(twice), 2);
        QCOMPARE(app->findAll("j-" + twice).size(), 2);

        QTest::qWait(400);
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.reveal"));
        // Every student who joined is in who answered, under an option or under "No answer".
        revealAndWait(*app);
        QVERIFY(app->shows("whoAnswered.panel"));
        const auto named = [&] {
            qsizetype n = 0;
            for (QQuickItem *flow : app->findAll("whoAnswered.chips")) {
                const QStringList texts = flow->property("names").toStringList();
                n += std::count_if(texts.begin(), texts.end(), [&](const QString &t) { return t.startsWith(twice); });
            }
            return n;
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
        QVERIFY(QTest::qWaitFor([&] { return !joinedNames(*app).isEmpty(); }, 10000));
        QCOMPARE(app->text("stage.title"), "Science Olympiad Warm-up");
        QVERIFY(waitShows(*app, "auto.status")); // this test runs by itself after the answers
    }

    // Every step that cancels, ends or starts a run without anyone in it asks first: "Keep going" leaves the
    // run as it was and sends nothing; confirming does the step.
    void aDestructiveStepAsksFirst_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("inQuestion");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>(
            "outcome"); // a LiveRun::Status once confirmed; Running: the first question opened

        const int cancelled = int(demo::LiveRun::Status::Cancelled);
        const struct {
            const char *name;
            const char *step;
            bool inQuestion;
            QString title;
            int outcome;
        } steps[] = {
            {"close button in the lobby", "close", false, l10n().cancelTestTitle(), cancelled},
            {"menu's Cancel during a question", "menu cancel", true, l10n().cancelTestTitle(), cancelled},
            {"menu's End during a question", "menu end", true, l10n().endTestTitle(),
             int(demo::LiveRun::Status::Finished)},
            {"Page Down with nobody joined", "page down", false, l10n().nobodyJoinedYet(),
             int(demo::LiveRun::Status::Running)},
            {"Alt+Left in the lobby", "alt left", false, l10n().cancelTestTitle(), cancelled},
        };
        for (const auto &s : steps) {
            for (bool confirm : {false, true})
                QTest::addRow("%s, %s", s.name, confirm ? "confirmed" : "kept going")
                    << QString::fromLatin1(s.step) << s.inQuestion << s.title << confirm << s.outcome;
        }
    }

    void aDestructiveStepAsksFirst()
    {
        QFETCH(QString, step);
        QFETCH(bool, inQuestion);
        QFETCH(QString, title);
        QFETCH(bool, confirm);
        QFETCH(int, outcome);
        const bool nobody = step == u"page down";
        startBackend(nobody ? 1000 : 0, 1); // at pace 1000 nobody joins during the test
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, nobody ? "lobby.waiting" : "lobby.start"));
        // The lobby fades in over the connecting view, not over a second lobby that goes away after the fade.
        QCOMPARE(app->findAll("lobby.start").size(), 1);
        QVERIFY(waitStageSettled(*app));
        if (inQuestion) {
            app->click("lobby.start");
            QVERIFY(waitShows(*app, "question.reveal"));
            QVERIFY(waitStageSettled(*app));
        }
        const demo::LiveRun *run = backendRun(session.id);
        const demo::LiveRun::Status status = run->status;
        const int current = run->current;

        const qsizetype before = m_invoked.size();
        if (step == u"close") {
            app->click("stage.close");
        } else if (step.startsWith(u"menu")) {
            QVERIFY(openStageMenu(*app));
            app->click(step == u"menu end" ? "stage.menu.endTest" : "stage.menu.cancel");
        } else if (step == u"page down") {
            app->key(Qt::Key_PageDown);
        } else {
            app->key(Qt::Key_Left, Qt::AltModifier);
        }
        QVERIFY(waitText(*app, "confirm.title", title));
        answer(*app, confirm);

        if (!confirm) {
            QCOMPARE(run->status, status);
            QCOMPARE(run->current, current);
            QVERIFY(app->shows(inQuestion ? "question.view" : "lobby.view"));
            // The stage's next step goes on as before; a command sent on "Keep going" would have reached the
            // hub ahead of it. In the lobby it is taken by key: the stage has the keyboard again once the
            // dialog has gone, as the clicker needs.
            if (inQuestion) {
                app->click("question.lock");
            } else {
                const QObject *stage = app->find("run.screen")->findChild<QObject *>("run.stageModel");
                QVERIFY(stage);
                QVERIFY(QTest::qWaitFor([&] { return !stage->property("asking").toBool(); }, 5000));
                app->key(Qt::Key_PageDown);
            }
            if (nobody)
                answer(*app, true); // "Start anyway"
            QVERIFY(QTest::qWaitFor([&] { return m_invoked.size() > before; }, 10000));
            QCOMPARE(invokedSince(before), QStringList{inQuestion ? "Lock" : "ShowQuestion"});
            return;
        }
        switch (demo::LiveRun::Status(outcome)) {
        case demo::LiveRun::Status::Cancelled:
            QVERIFY(waitShows(*app, "cancelled.panel"));
            QCOMPARE(run->status, demo::LiveRun::Status::Cancelled);
            QVERIFY(!app->shows("stage.menu"));
            // Afterwards the close button leaves without asking.
            app->click("stage.close");
            QVERIFY(waitShows(*app, "home.screen"));
            QVERIFY(!confirmDialog(*app));
            break;
        case demo::LiveRun::Status::Finished:
            QVERIFY(waitShows(*app, "show"));
            QCOMPARE(run->status, demo::LiveRun::Status::Finished);
            break;
        default:
            QVERIFY(waitShows(*app, "question.view"));
            QCOMPARE(run->current, 0);
            break;
        }
    }

    void soundSwitchAndSignOutAfterTheTest()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.view"));
        QVERIFY(waitStageSettled(*app));

        // The stage's sound switch flips the setting and names what it will do next.
        QCOMPARE(app->find("stage.sound")->property("text").toString(), l10n().muteSounds());
        app->click("stage.sound");
        QVERIFY(QTest::qWaitFor([&] { return app->container()->settings().muted; }, 2000));
        QCOMPARE(app->find("stage.sound")->property("text").toString(), l10n().turnSoundsOn());

        // Cancelled from the menu; with "Sign out after each test" on, leaving signs out.
        app->container()->settingsController()->setSignOutAfterTest(true);
        QVERIFY(openStageMenu(*app));
        QVERIFY(app->shows("stage.menu.cancel"));
        QVERIFY(!app->shows("stage.menu.endTest")); // not in the lobby
        app->click("stage.menu.cancel");
        answer(*app, true);
        QVERIFY(waitShows(*app, "cancelled.back"));
        QVERIFY(waitStageSettled(*app));
        QVERIFY(QTest::qWaitFor([&] { return app->find("cancelled.back")->hasActiveFocus(); }, 5000));
        app->key(Qt::Key_Return); // "Back to live tests" has the focus
        QVERIFY(waitShows(*app, "login.screen"));
    }

    void nobodyJoinedYet()
    {
        startBackend(1000, 1); // nobody joins during the test
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.waiting"));
        QVERIFY(waitStageSettled(*app));

        // Inviting again reports how many were asked once more.
        const qsizetype invited = backendRun(session.id)->invited.size();
        app->click("lobby.sendAgain");
        QVERIFY(waitText(*app, "toast.text", l10n().sentAgain(int(invited))));

        // The clicker's forward keys never answer the question the stage asks.
        app->click("lobby.start");
        QVERIFY(waitText(*app, "confirm.title", l10n().nobodyJoinedYet()));
        QVERIFY(QTest::qWaitFor([&] { return confirmDialog(*app)->property("opened").toBool(); }, 5000));
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Space})
            app->key(key);
        QVERIFY(confirmDialog(*app) && confirmDialog(*app)->property("opened").toBool());
        // Escape is "Keep going".
        app->key(Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !confirmDialog(*app); }, 5000));
        QVERIFY(app->shows("lobby.view"));
        QCOMPARE(backendRun(session.id)->current, -1);
    }

    void aCancelConfirmedWhileARevealIsUnderWayStillCancels()
    {
        QPromise<void> gate;
        gate.start();
        const auto [app, session] = lobbyWithRevealsHeld(gate.future());
        QVERIFY2(app, "the new run's lobby did not come to rest with its start button");
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.reveal"));
        QVERIFY(waitStageSettled(*app));

        app->click("question.reveal");
        QVERIFY(
            QTest::qWaitFor([&] { return app->find("question.reveal")->property("busy").toBool(); }, 5000));
        app->click("stage.close");
        QVERIFY(waitText(*app, "confirm.title", l10n().cancelTestTitle()));
        answer(*app, true);
        // The cancel waits for the reveal, and the bar shows it waiting.
        QTRY_VERIFY(app->find("stage.close")->property("busy").toBool());
        QTRY_VERIFY(!app->find("stage.menu")->isEnabled());
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Running);

        gate.finish();
        QVERIFY(waitShows(*app, "cancelled.panel"));
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Cancelled);
        QVERIFY(!app->find("stage.close")->property("busy").toBool());
    }

    // While a command is under way the forward keys wait: none sends a second one.
    void theClickerWaitsWhileACommandIsUnderWay()
    {
        QPromise<void> gate;
        gate.start();
        const auto [app, session] = lobbyWithRevealsHeld(gate.future());
        QVERIFY2(app, "the new run's lobby did not come to rest with its start button");
        app->key(Qt::Key_PageDown);
        QVERIFY(waitShows(*app, "question.reveal"));

        const qsizetype before = m_invoked.size();
        app->key(Qt::Key_PageDown); // reveal, held by the backend
        QVERIFY(
            QTest::qWaitFor([&] { return app->find("question.reveal")->property("busy").toBool(); }, 5000));
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Space})
            app->key(key);
        gate.finish();
        QVERIFY(waitShows(*app, "question.next"));
        // Had a key gone through, its call would have reached the hub before this one.
        app->key(Qt::Key_Right);
        QVERIFY(QTest::qWaitFor([&] { return backendRun(session.id)->current == 1; }, 10000));
        QCOMPARE(invokedSince(before), (QStringList{"Reveal", "ShowQuestion"}));
    }

    void theMenuButtonSaysWhatItsMenuHolds()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.start"));
        QCOMPARE(app->find("stage.menu")->property("accessibleName").toString(), l10n().cancelTest());
        QVERIFY(waitStageSettled(*app));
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
        QVERIFY(waitStageSettled(*app));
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

    // A run the hub will not host: the stage says why and offers to try again, which hosts once more.
    void aRunThatCannotBeHostedShowsTheErrorOnTheStage()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const RunArgs args{QStringLiteral("run-gone"), QStringLiteral("Gone"), 6, 8};
        app->container()->router()->replace(Routes::run(args.sessionId), QVariant::fromValue(args));
        QVERIFY(waitShows(*app, "error.retry"));
        QCOMPARE(app->text("error.message"), QStringLiteral("Live test run not found."));
        QVERIFY(app->shows("stage.close"));
        QCOMPARE(m_invoked.count(QStringLiteral("Host")), 1);

        app->click("error.retry");
        QVERIFY(QTest::qWaitFor([&] { return m_invoked.count(QStringLiteral("Host")) == 2; }, 10000));
        QVERIFY(waitShows(*app, "error.retry"));
        QCOMPARE(app->text("error.message"), QStringLiteral("Live test run not found."));
    }

    // A finished run whose state carries no results: the stage shows its title and the way out.
    void aFinishedRunWithoutResultsOffersTheWayOut()
    {
        startBackend(0, 1);
        demo::RunEngine *engine = &m_backend->engine();
        SignalrHub *hub = &m_backend->hub();
        m_backend->hub().addMethod("Host", [engine, hub](const SignalrHubCall &call) -> QJsonValue {
            const QString runId = call.arguments.at(0).toString();
            const demo::RunEngine::Outcome outcome = engine->host(call.user, runId);
            if (!outcome.ok())
                throw SignalrHubError(outcome.error);
            hub->addToGroup(call.connectionId, demo::LiveHub::groupOf(runId));
            QJsonObject snapshot = outcome.result.toObject();
            snapshot.remove(QStringLiteral("finished"));
            return snapshot;
        });
        auto app = signedInApp();
        const demo::LiveRun *run = backendRun(QStringLiteral("run-1003"));
        QCOMPARE(run->status, demo::LiveRun::Status::Finished);
        const RunArgs args{run->id, run->title, int(run->questions.size()), int(run->invited.size())};
        app->container()->router()->replace(Routes::run(run->id), QVariant::fromValue(args));
        QVERIFY(waitShows(*app, "finished.close"));
        QVERIFY(showsText(app->find("finished.panel"), run->title));
        QVERIFY(!app->shows("show"));
        app->click("finished.close");
        QVERIFY(waitShows(*app, "home.screen"));
        QVERIFY(!confirmDialog(*app));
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
        app->click("pastRun." + lobbyRun->id); // once the tab's slide has stopped moving it
        QVERIFY(waitShows(*app, "lobby.view"));
        QVERIFY(QTest::qWaitFor([&] { return app->text("stage.title") == lobbyRun->title; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->hub().connectionIds().size() == 1; }, 5000));
        QCOMPARE(backendRun(lobbyRun->id)->status, demo::LiveRun::Status::Lobby);
    }

    void leavingTheScreenClosesTheHubButNotTheRun()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(waitShows(*app, "lobby.view"));
        // Wait for the one connection first, or the later check for none could pass without the
        // app ever having connected.
        QVERIFY(QTest::qWaitFor([&] { return m_backend->hub().connectionIds().size() == 1; }, 5000));

        app->container()->router()->go("/");
        QVERIFY(waitShows(*app, "home.screen"));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->hub().connectionIds().isEmpty(); }, 5000));
        // Leaving is not cancelling: the run waits in its lobby and can be joined again, as the
        // test before this one does.
        QCOMPARE(backendRun(session.id)->status, demo::LiveRun::Status::Lobby);
    }

    void theClickerDrivesARunFromLobbyToResults()
    {
        startBackend(0, 1);
        auto app = signedInApp();
        const LiveTestSession session = openNewRun(*app, everyType);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !joinedNames(*app).isEmpty() &&
                       joinedNames(*app).size() == backendRun(session.id)->joined.size();
            },
            10000));
        QVERIFY(waitStageSettled(*app));

        // F5 and Shift+F5 (a clicker's "present" keys) go full screen; Escape leaves it.
        for (Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
            app->key(Qt::Key_F5, modifier);
            QVERIFY(QTest::qWaitFor([&] { return m_window->fullScreen; }, 2000));
            app->key(Qt::Key_Escape);
            QVERIFY(QTest::qWaitFor([&] { return !m_window->fullScreen; }, 2000));
        }

        // In every phase the keys that must never do harm send nothing and ask nothing: the next call the
        // hub gets is the forward key's, pressed after them. Page Down, Right and Space all go forward.
        const demo::LiveRun *run = backendRun(session.id);
        const Qt::Key forward[] = {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Space};
        int presses = 0;
        const auto harmlessThenForward = [&](const QString &expected) {
            const qsizetype before = m_invoked.size();
            for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_Left, Qt::Key_B, Qt::Key_Period, Qt::Key_Escape})
                app->key(key);
            app->key(Qt::Key_PageDown, Qt::ControlModifier);
            QVERIFY(!confirmDialog(*app));
            app->key(forward[presses++ % 3]);
            QVERIFY(QTest::qWaitFor([&] { return m_invoked.size() > before; }, 10000));
            QCOMPARE(invokedSince(before), QStringList{expected});
        };
        for (int index = 0; index < 6; ++index) {
            harmlessThenForward(QStringLiteral("ShowQuestion")); // lobby start / next question
            if (QTest::currentTestFailed())
                return;
            QVERIFY(QTest::qWaitFor([&] { return run->current == index && app->shows("question.reveal"); },
                                    10000));
            harmlessThenForward(QStringLiteral("Reveal")); // while the question is open
            if (QTest::currentTestFailed())
                return;
            QVERIFY(QTest::qWaitFor([&] { return app->shows("question.next"); }, 10000));
        }
        harmlessThenForward(QStringLiteral("Finish")); // revealed: "Reveal results"
        if (QTest::currentTestFailed())
            return;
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
        QVERIFY(waitStageSettled(*app));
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
