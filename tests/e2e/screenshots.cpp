// Saves pictures of the real screens against the demo backend, for the README: the sign-in screen, both
// home tabs, the settings dialog and the audience picker, at 1440x900 and at 1024x640 with text at 175 %.
// Run under a display (xvfb-run), see scripts/screenshots. Scene names after the folder limit the pictures
// saved to those scenes (e.g. "picker-whole picker-batches").
#include "appdriver.h"
#include "fakeplatform.h"
#include "support/fakesecurestorage.h"

#include "app/appconfig.h"
#include "app/platform/platform.h"
#include "demobackend.h"
#include "store/securekeyvaluestore.h"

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

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvant Teacher"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(folder);
    for (int i = 2; i < argc; ++i)
        onlyScenes() << QString::fromLocal8Bit(argv[i]);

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
    qv::Platform::reset();
    return ok ? 0 : 1;
}
