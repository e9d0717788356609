// Saves pictures of the real screens against the demo backend, for the README: the sign-in screen, both
// home tabs, the settings dialog, the audience picker, the run stage (lobby, questions, reveal, locked,
// cancelled), and a past run's result screen, report message, results show and leaderboard, at 1440x900 and
// at 1024x640 with text at 175 %; and at 2560x1440 a question, a revealed question and the finished show.
// Run under a display (xvfb-run), see scripts/screenshots. Scene names after the folder limit the pictures
// saved to those scenes (e.g. "picker-whole stage-lobby").
#include "appdriver.h"
#include "fakeplatform.h"
#include "demosession.h"

#include "api/livetestapi.h"
#include "api/livetestsession.h"
#include "core/appconfig.h"
#include "core/platform/platform.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "demobackend.h"
#include "demoworld.h"
#include "live/runargs.h"
#include "liverun.h"
#include "runengine.h"
#include "store/securekeyvaluestore.h"

#include <QCoroTask>

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <algorithm>

namespace {

// Scenes to save; empty saves every scene.
QStringList &onlyScenes()
{
    static QStringList scenes;
    return scenes;
}

// Scenes the current window size saves; empty saves every scene.
QStringList &sizeScenes()
{
    static QStringList scenes;
    return scenes;
}

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 15000);
}

bool save(AppDriver &app, const QString &path)
{
    const QString file = path.section(QLatin1Char('/'), -1);
    const auto named = [&](const QString &only) {
        return file.endsWith(u'-' + only + QStringLiteral(".png"));
    };
    if (!onlyScenes().isEmpty() && std::none_of(onlyScenes().begin(), onlyScenes().end(), named))
        return true;
    if (!sizeScenes().isEmpty() && std::none_of(sizeScenes().begin(), sizeScenes().end(), named))
        return true;
    // Let animations (dialog fade, spinners) settle before the picture.
    QTest::qWait(700);
    const QImage image = app.view()->grabWindow();
    if (image.isNull() || !image.save(path)) {
        qWarning().noquote() << "could not save" << path;
        return false;
    }
    qInfo().noquote() << "saved" << path;
    return true;
}

bool shoot(const QString &folder, const QString &prefix, QSize size, double textScale,
           qv::demo::DemoBackend &backend)
{
    AppDriver app(demoOverrides(backend, textScale), size);
    bool ok = waitFor([&] { return app.shows("login.screen"); });
    ok = ok && save(app, folder + "/" + prefix + "-signin.png");

    app.signIn(demoTeacher, qv::demo::DemoBackend::demoPassword);
    ok = ok &&
         waitFor([&] { return app.shows("liveTests.grid") && !app.findAll("liveTest.start").isEmpty(); });
    ok = ok && save(app, folder + "/" + prefix + "-home-live.png");

    app.click(QStringLiteral("home.tab.past"));
    ok = ok && waitFor([&] { return app.shows("pastResults.list"); });
    ok = ok && save(app, folder + "/" + prefix + "-home-past.png");

    app.click(QStringLiteral("home.tab.live"));
    ok = ok && waitFor([&] { return app.shows("liveTests.grid"); });
    app.click(QStringLiteral("home.account"));
    ok = ok && waitFor([&] { return app.shows("settings.dialog") && app.shows("settings.switchCoaching"); });
    ok = ok && save(app, folder + "/" + prefix + "-settings.png");
    app.key(Qt::Key_Escape);
    ok = ok && waitFor([&] { return !app.shows("settings.dialog"); });

    // The audience picker of the test of three courses: the whole course, then batches of two courses.
    QQuickItem *tile = app.find(QStringLiteral("liveTest.lt-mixed"));
    app.click(tile ? AppDriver::findBelow(tile, QStringLiteral("liveTest.start")) : nullptr);
    ok = ok && waitFor([&] { return app.shows("picker.content"); });
    app.click(QStringLiteral("audience.whole"));
    ok = ok && waitFor([&] { return app.shows("audience.courses"); });
    app.click(QStringLiteral("course.crs-chem11"));
    app.ensureVisible(app.find(QStringLiteral("picker.heading")));
    ok = ok && save(app, folder + "/" + prefix + "-picker-whole.png");

    app.click(QStringLiteral("audience.batches"));
    ok = ok && waitFor([&] { return app.shows("batch.b-phy-ma"); });
    for (const char *batch : {"batch.b-phy-ma", "batch.b-phy-ev", "batch.b-math-ma"})
        app.click(QString::fromLatin1(batch));
    app.ensureVisible(app.find(QStringLiteral("batch.b-math-ev")));
    ok = ok && save(app, folder + "/" + prefix + "-picker-batches.png");

    for (const char *toggle : {"auto.reveal.switch", "auto.next.switch"}) {
        if (QQuickItem *item = app.find(QString::fromLatin1(toggle));
            item && !item->property("checked").toBool())
            app.click(item);
    }
    ok = ok && waitFor([&] { return app.shows("auto.pause.8"); });
    app.click(QStringLiteral("auto.start.120"));
    ok = ok && waitFor([&] { return app.shows("auto.alone"); });
    app.ensureVisible(app.find(QStringLiteral("auto.alone")));
    ok = ok && save(app, folder + "/" + prefix + "-picker-auto.png");
    return ok;
}

// A signed-in program at the size and text scale.
std::unique_ptr<AppDriver> signedIn(qv::demo::DemoBackend &backend, QSize size, double textScale)
{
    auto app = std::make_unique<AppDriver>(demoOverrides(backend, textScale), size);
    app->signIn(demoTeacher, qv::demo::DemoBackend::demoPassword);
    waitFor([&] { return app->shows("home.screen"); });
    return app;
}

// A finished run of the seed data with ten or more students: its result, the report message, the show at the
// winner's step and when done, and the full leaderboard.
bool shootResults(const QString &folder, const QString &prefix, QSize size, double textScale,
                  qv::demo::DemoBackend &backend)
{
    auto holder = signedIn(backend, size, textScale);
    AppDriver &app = *holder;
    auto *router = app.container()->router();
    router->push(QStringLiteral("/results/run-1003"));
    bool ok = waitFor([&] { return app.shows("result.body"); });
    ok = ok && save(app, folder + "/" + prefix + "-result.png");

    app.click(QStringLiteral("result.download"));
    ok = ok && waitFor([&] { return app.shows("toast.action"); });
    ok = ok && save(app, folder + "/" + prefix + "-report-saved.png");
    app.click(QStringLiteral("toast.text"));
    ok = ok && waitFor([&] { return !app.shows("toast.text"); });

    router->push(QStringLiteral("/results/run-1003/show"));
    ok = ok && waitFor([&] { return app.shows("show"); });
    ok = ok && waitFor([&] { return app.find("show.confetti") != nullptr; });
    QTest::qWait(1200);
    ok = ok && save(app, folder + "/" + prefix + "-show.png");
    ok = ok && waitFor([&] { return app.shows("show.playAgain"); });
    ok = ok && save(app, folder + "/" + prefix + "-show-done.png");

    app.click(QStringLiteral("show.fullLeaderboard"));
    ok = ok && waitFor([&] { return app.shows("leaderboard.dialog.table"); });
    ok = ok && save(app, folder + "/" + prefix + "-leaderboard.png");
    return ok;
}

// A run of one batch of a one-student class, hosted to its end; empty when it did not finish.
QString oneStudentRun(qv::demo::DemoBackend &backend)
{
    auto &engine = backend.engine();
    const auto *host = backend.world().accountByEmail(QStringLiteral("teacher@demo.test"));
    const auto *test = backend.world().test(QStringLiteral("lt-motion"));
    if (!host || !test)
        return {};
    const auto batches = backend.world().batchesOfTest(*test);
    if (batches.isEmpty())
        return {};
    qv::demo::RunEngine::StartRequest request;
    request.batchIds = {batches.first()->id};
    QString error;
    auto *run = engine.start(*host, *test, request, &error);
    if (!run)
        return {};
    const QString id = run->id;
    engine.host(host->userId, id);
    if (!waitFor([&] { return !engine.run(id)->joined.isEmpty(); }))
        return {};
    for (int i = 0; i < engine.run(id)->questions.size(); ++i) {
        engine.showQuestion(host->userId, id, i);
        (void)QTest::qWaitFor([&] { return !engine.run(id)->answers.at(i).isEmpty(); }, 1000);
        engine.reveal(host->userId, id);
    }
    engine.finish(host->userId, id);
    return id;
}

bool shootOneStudent(const QString &folder, const QString &prefix, QSize size, double textScale,
                     qv::demo::DemoBackend &backend, const QString &runId)
{
    auto holder = signedIn(backend, size, textScale);
    AppDriver &app = *holder;
    app.container()->router()->push(QStringLiteral("/results/%1/show").arg(runId));
    bool ok = waitFor([&] { return app.shows("show.playAgain"); });
    ok = ok && save(app, folder + "/" + prefix + "-show-one.png");
    return ok;
}

QCoro::Task<qv::LiveTestSession> startRun(qv::LiveTestApi *api, QString testId)
{
    qv::LiveTestSession session = co_await api->start(testId, std::nullopt, true);
    co_return session;
}

AppDriver *stageApp(qv::demo::DemoBackend &backend, QSize size, double textScale,
                    std::unique_ptr<AppDriver> &holder)
{
    holder = std::make_unique<AppDriver>(demoOverrides(backend, textScale), size);
    holder->signIn(demoTeacher, qv::demo::DemoBackend::demoPassword);
    waitFor([&] { return holder->shows("home.screen"); });
    return holder.get();
}

qv::LiveTestSession openRun(AppDriver &app, const QString &testId)
{
    const qv::LiveTestSession session = QCoro::waitFor(startRun(app.container()->liveTestApi(), testId));
    const qv::RunArgs args{session.id, session.title, session.questionCount, session.invited};
    app.container()->router()->replace(qv::Routes::run(session.id), QVariant::fromValue(args));
    return session;
}

QString questionLabel(AppDriver &app)
{
    QQuickItem *pill = app.find(QStringLiteral("question.number"));
    return pill ? pill->property("label").toString() : QString();
}

// The lobby while the class is still arriving: students join one by one, by hand, on a backend whose own
// simulated class would take hours.
bool shootLobby(const QString &folder, const QString &prefix, QSize size, double textScale,
                qv::demo::DemoBackend &slowClass)
{
    std::unique_ptr<AppDriver> holder;
    AppDriver &app = *stageApp(slowClass, size, textScale, holder);
    const qv::LiveTestSession session = openRun(app, QStringLiteral("lt-mixed"));
    bool ok = waitFor([&] { return app.shows("lobby.view"); });
    qv::demo::LiveRun *run = slowClass.engine().run(session.id);
    const QStringList invited = run ? run->invited : QStringList();
    for (qsizetype i = 0; i < invited.size() * 3 / 5; ++i) {
        slowClass.engine().join(session.id, invited.at(i));
        QTest::qWait(30);
    }
    ok = ok && save(app, folder + "/" + prefix + "-stage-lobby.png");
    return ok;
}

// Waits until most of the class has answered the open question, or its time is nearly up: a reveal then shows
// the spread of a real class rather than an empty one.
void waitForAnswers(qv::demo::LiveRun *run, int index)
{
    if (!run)
        return;
    (void)QTest::qWaitFor(
        [&] { return run->answers.value(index).size() >= run->joined.size() * 4 / 5; }, 20000);
}

// One run through the test of every question type, the class joining and answering at the demo's own pace: a
// question in its last seconds, locked, a multiple-answer question revealed with who answered, a number
// question revealed, and the cancelled end.
bool shootQuestions(const QString &folder, const QString &prefix, QSize size, double textScale,
                    qv::demo::DemoBackend &backend)
{
    std::unique_ptr<AppDriver> holder;
    AppDriver &app = *stageApp(backend, size, textScale, holder);
    const qv::LiveTestSession session = openRun(app, QStringLiteral("lt-motion"));
    bool ok = waitFor([&] { return app.shows("lobby.start"); });
    qv::demo::LiveRun *run = backend.engine().run(session.id);
    // Most of the class is in before the first question (some join only when invited again).
    (void)QTest::qWaitFor([&] { return run && run->joined.size() >= run->invited.size() * 3 / 4; }, 15000);
    QTest::qWait(500);

    // Question 1: the ring in its last five seconds.
    app.click(QStringLiteral("lobby.start"));
    ok = ok && waitFor([&] { return app.shows("question.lock"); });
    ok = ok && QTest::qWaitFor(
                   [&] {
                       const QString left = app.text(QStringLiteral("question.timer"));
                       return !left.isEmpty() && left.toInt() <= 4;
                   },
                   25000);
    ok = ok && save(app, folder + "/" + prefix + "-stage-question.png");
    waitForAnswers(run, 0);
    app.click(QStringLiteral("question.reveal"));
    ok = ok && waitFor([&] { return app.shows("question.next"); });

    // Question 2 (more than one right answer): locked, then revealed with who answered.
    app.click(QStringLiteral("question.next"));
    ok = ok && waitFor([&] {
             return questionLabel(app).startsWith(QStringLiteral("Question 2")) && app.shows("question.lock");
         });
    waitForAnswers(run, 1);
    app.click(QStringLiteral("question.lock"));
    ok = ok && waitFor([&] { return app.shows("question.locked"); });
    ok = ok && save(app, folder + "/" + prefix + "-stage-locked.png");
    app.click(QStringLiteral("question.reveal"));
    ok = ok && waitFor([&] { return app.shows("question.next"); });
    ok = ok && save(app, folder + "/" + prefix + "-stage-multi-revealed.png");

    // Question 4 (a number), revealed.
    for (int number = 3; number <= 4; ++number) {
        app.click(QStringLiteral("question.next"));
        ok = ok && waitFor([&] {
                 return questionLabel(app).startsWith(QStringLiteral("Question %1").arg(number)) &&
                        app.shows("question.reveal");
             });
        waitForAnswers(run, number - 1);
        app.click(QStringLiteral("question.reveal"));
        ok = ok && waitFor([&] { return app.shows("question.next"); });
    }
    ok = ok && save(app, folder + "/" + prefix + "-stage-numeric-revealed.png");

    // Cancelled from the menu.
    app.click(QStringLiteral("stage.menu"));
    ok = ok && waitFor([&] { return app.shows("stage.menu.cancel"); });
    QTest::qWait(300);
    app.click(QStringLiteral("stage.menu.cancel"));
    ok = ok && waitFor([&] { return app.shows("confirm.ok"); });
    QTest::qWait(300);
    app.click(QStringLiteral("confirm.ok"));
    ok = ok && waitFor([&] { return app.shows("cancelled.panel"); });
    ok = ok && save(app, folder + "/" + prefix + "-stage-cancelled.png");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvant Teacher"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(folder);
    for (int i = 2; i < argc; ++i)
        onlyScenes() << QString::fromLocal8Bit(argv[i]);

    const qv::demo::DemoOptions options = fastDemoOptions(0, 1);
    qv::demo::DemoBackend backend(options);
    QString error;
    if (!backend.start(&error)) {
        qCritical().noquote() << error;
        return 1;
    }
    FakePlatform::install();

    // The stage's pictures need a class at the demo's own pace (joining over a few seconds, answering over
    // the question's time, so points differ), and a class that does not join by itself.
    qv::demo::DemoOptions stageOptions = options;
    stageOptions.pace = 1;
    qv::demo::DemoBackend stageBackend(stageOptions);
    qv::demo::DemoOptions slowOptions = options;
    slowOptions.pace = 100000;
    qv::demo::DemoBackend slowClass(slowOptions);
    // The show of a run that one student took.
    qv::demo::DemoOptions oneOptions = options;
    oneOptions.classSize = 1;
    qv::demo::DemoBackend oneClass(oneOptions);
    if (!stageBackend.start(&error) || !slowClass.start(&error) || !oneClass.start(&error)) {
        qCritical().noquote() << error;
        return 1;
    }

    // The stage's runs take a while: only when one of their pictures is wanted.
    const bool wantsStage = onlyScenes().isEmpty() ||
                            std::any_of(onlyScenes().begin(), onlyScenes().end(),
                                        [](const QString &scene) { return scene.startsWith(u"stage-"); });
    const bool wantsOthers = onlyScenes().isEmpty() ||
                             std::any_of(onlyScenes().begin(), onlyScenes().end(),
                                         [](const QString &scene) { return !scene.startsWith(u"stage-"); });
    bool ok = true;
    // A large panel gets the stage's fullest scenes and the finished show.
    const QList<std::tuple<QString, QSize, double, QStringList>> sizes{
        {QStringLiteral("1440x900"), QSize(1440, 900), 1.0, {}},
        {QStringLiteral("1024x640-text175"), QSize(1024, 640), 1.75, {}},
        {QStringLiteral("2560x1440"), QSize(2560, 1440), 1.0,
         {QStringLiteral("stage-question"), QStringLiteral("stage-multi-revealed"), QStringLiteral("show-done")}}};
    for (const auto &[prefix, size, textScale, scenes] : sizes) {
        sizeScenes() = scenes;
        const bool everyScene = scenes.isEmpty();
        if (wantsOthers) {
            if (everyScene)
                ok = shoot(folder, prefix, size, textScale, backend) && ok;
            ok = shootResults(folder, prefix, size, textScale, backend) && ok;
            static const QString oneRun = oneStudentRun(oneClass);
            if (everyScene)
                ok = !oneRun.isEmpty() && shootOneStudent(folder, prefix, size, textScale, oneClass, oneRun) &&
                     ok;
        }
        if (wantsStage) {
            if (everyScene)
                ok = shootLobby(folder, prefix, size, textScale, slowClass) && ok;
            ok = shootQuestions(folder, prefix, size, textScale, stageBackend) && ok;
        }
    }
    qv::Platform::reset();
    return ok ? 0 : 1;
}
