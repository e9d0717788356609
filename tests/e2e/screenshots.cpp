// Saves pictures of the real screens against the demo backend, for the README: the sign-in screen, both
// home tabs, the settings dialog, a past run's result screen, its leaderboard dialog and report message, and
// its results show, at 1440x900 and at 1024x640 with text at 175 %. Run under a display
// (xvfb-run), see scripts/screenshots.
#include "appdriver.h"
#include "fakeplatform.h"
#include "support/fakesecurestorage.h"

#include "app/appconfig.h"
#include "app/platform/platform.h"
#include "app/router.h"
#include "demobackend.h"
#include "demoworld.h"
#include "liverun.h"
#include "runengine.h"
#include "store/securekeyvaluestore.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

namespace {

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 15000);
}

bool save(AppDriver &app, const QString &path)
{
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

// A finished run of the seed data with ten or more students, and the seed run of one student.
bool shootResults(AppDriver &app, const QString &folder, const QString &prefix)
{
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
    // The winner's step: every row in, the podium up, confetti falling.
    ok = ok && waitFor([&] { return app.find("show.confetti") != nullptr; });
    QTest::qWait(1200);
    ok = ok && save(app, folder + "/" + prefix + "-show.png");
    ok = ok && waitFor([&] { return app.shows("show.playAgain"); });
    ok = ok && save(app, folder + "/" + prefix + "-show-done.png");

    app.click(QStringLiteral("show.fullLeaderboard"));
    ok = ok && waitFor([&] { return app.shows("leaderboard.dialog.table"); });
    ok = ok && save(app, folder + "/" + prefix + "-leaderboard.png");
    QTest::keyClick(app.view(), Qt::Key_Escape);
    ok = ok && waitFor([&] { return !app.shows("leaderboard.dialog.table"); });
    app.click(QStringLiteral("show.close"));
    ok = ok && waitFor([&] { return app.shows("result.body"); });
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
    const QString base = backend.baseUrl().toString();
    qv::AppSettings settings;
    settings.textScale = textScale;
    AppDriver app({.store = std::make_shared<qv::SecureKeyValueStore>(),
                   .initialSession = std::nullopt,
                   .initialSettings = settings,
                   .config = qv::AppConfig(base, base, backend.options().apikey)},
                  size);
    bool ok = waitFor([&] { return app.shows("login.screen"); });
    app.signIn(QStringLiteral("teacher@demo.test"), QStringLiteral("quorvant-demo"));
    ok = ok && waitFor([&] { return app.shows("home.screen"); });
    app.container()->router()->push(QStringLiteral("/results/%1/show").arg(runId));
    ok = ok && waitFor([&] { return app.shows("show.playAgain"); });
    ok = ok && save(app, folder + "/" + prefix + "-show-one.png");
    return ok;
}

bool shoot(const QString &folder, const QString &prefix, QSize size, double textScale,
           qv::demo::DemoBackend &backend)
{
    const QString base = backend.baseUrl().toString();
    qv::AppSettings settings;
    settings.textScale = textScale;
    AppDriver app({.store = std::make_shared<qv::SecureKeyValueStore>(),
                   .initialSession = std::nullopt,
                   .initialSettings = settings,
                   .config = qv::AppConfig(base, base, backend.options().apikey)},
                  size);
    bool ok = waitFor([&] { return app.shows("login.screen"); });
    ok = ok && save(app, folder + "/" + prefix + "-signin.png");

    app.signIn(QStringLiteral("teacher@demo.test"), QStringLiteral("quorvant-demo"));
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
    QTest::keyClick(app.view(), Qt::Key_Escape);
    ok = ok && waitFor([&] { return !app.shows("settings.dialog"); });
    return shootResults(app, folder, prefix) && ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvant Teacher"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(folder);

    qv::demo::DemoOptions options;
    options.port = 0;
    options.pace = 0;
    qv::demo::DemoBackend backend(options);
    QString error;
    if (!backend.start(&error)) {
        qCritical().noquote() << error;
        return 1;
    }
    qv::Platform::registerAudioPlayer(std::make_unique<RecordingAudio>());
    qv::Platform::registerSecureStorage(std::make_unique<FakeSecureStorage>());
    qv::Platform::registerScreenInfo(std::make_unique<OneDisplay>());
    qv::Platform::registerUrlOpener(std::make_unique<NoOpener>());
    qv::Platform::registerWindowController(std::make_unique<ScriptedWindow>());

    bool ok = shoot(folder, QStringLiteral("1440x900"), QSize(1440, 900), 1.0, backend);
    ok = shoot(folder, QStringLiteral("1024x640-text175"), QSize(1024, 640), 1.75, backend) && ok;

    // The show of a run that one student took.
    qv::demo::DemoOptions small = options;
    small.classSize = 1;
    qv::demo::DemoBackend oneClass(small);
    if (!oneClass.start(&error)) {
        qCritical().noquote() << error;
        return 1;
    }
    const QString runId = oneStudentRun(oneClass);
    ok = !runId.isEmpty() && ok;
    ok = ok && shootOneStudent(folder, QStringLiteral("1440x900"), QSize(1440, 900), 1.0, oneClass, runId);
    ok = ok &&
         shootOneStudent(folder, QStringLiteral("1024x640-text175"), QSize(1024, 640), 1.75, oneClass, runId);
    qv::Platform::reset();
    return ok ? 0 : 1;
}
