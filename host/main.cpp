// Quorvant_Teacher: owns the process and the one window, hosts the UI engine that runs the App, and
// registers the platform plugins. No application logic lives here.
#include "app/appentry.h"
#include "app/debuglog.h"
#include "core/platform/platform.h"
#include "firstframeexit.h"
#include "plugins/moduleaudioplayerplugin.h"
#include "plugins/qtkeychainstorage.h"
#include "plugins/qtscreeninfo.h"
#include "plugins/qturlopener.h"
#include "plugins/qtwindowcontroller.h"
#include "singleinstance.h"
#include "startupheap.h"
#include "windowactivation.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickView>

namespace {
Q_LOGGING_CATEGORY(lcHost, "qv.host")
}

int main(int argc, char *argv[])
{
    // About what the sign-in screen allocates before its first frame; a larger reserve costs memory, not time.
    qv::host::StartupHeap::prepareUnlessSwitchedOff(std::size_t(16) << 20);
    qv::DebugLog::install();
    // Qt Quick packs small images into one shared texture, by default as large as the window rounded up to
    // powers of two (2048 by 1024 pixels at the program's size: 8 MB, cleared before the first frame). The
    // screens' small images (the brand mark) fit in a quarter megabyte; an image wider or taller than half the
    // atlas side (the sign-in logo) gets a texture of its own, of its own size.
    for (const char *side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(side))
            qputenv(side, "256");
    }
    // Taken before the platform integration reads it out of the environment.
    const QByteArray launchToken = qv::host::SingleInstance::launchTokenFromEnvironment();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quorvant Teacher"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvant Teacher"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quorvant"));
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // The desktop entry's name: the desktop matches the window to its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_APP_ID));

    // The fonts load on a thread of their own while this one goes on; init() waits for them before the window.
    qv::AppEntry::beginInit();

    // A second start in the same desktop session brings the running window forward and leaves.
    qv::host::SingleInstance instance(qv::host::SingleInstance::socketPathFor(QStringLiteral(QV_APP_ID)));
    // Leaving here, init() still waits for the fonts: their thread must be done before the application goes.
    switch (instance.claim(launchToken)) {
    case qv::host::SingleInstance::Claim::HandedOver:
        qv::AppEntry::init();
        return 0;
    case qv::host::SingleInstance::Claim::NotAnswering:
        qv::AppEntry::init();
        qCCritical(lcHost, "Quorvant Teacher is already running but does not answer.");
        return 1;
    case qv::host::SingleInstance::Claim::First:
        break;
    }

    int status = 0;
    {
        auto screens = std::make_unique<qv::host::QtScreenInfo>();
        auto *screenInfo = screens.get();
        qv::Platform::registerAudioPlayer(std::make_unique<qv::host::ModuleAudioPlayerPlugin>());
        qv::Platform::registerSecureStorage(std::make_unique<qv::host::QtKeychainStorage>());
        qv::Platform::registerScreenInfo(std::move(screens));
        qv::Platform::registerUrlOpener(std::make_unique<qv::host::QtUrlOpener>());

        // The engine comes before its view: making the view sets up the graphics stack, which takes a good
        // part of start-up, and meanwhile the keychain answers and the engine compiles the first screen.
        // Declared first, the engine goes after the view and the screens in it.
        QQmlEngine engine;
        qv::AppEntry::prepare(&engine);
        // The fonts are in before the window exists, or it would lay out every text again.
        qv::AppEntry::init();
        // The UI engine's view is the main window; it is created hidden and shown by the App's entry.
        QQuickView view(&engine, nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QObject::connect(&engine, &QQmlEngine::quit, &app, &QGuiApplication::quit);
        qv::host::FirstFrameExit::installFromEnvironment(&view);
        QObject::connect(&instance, &qv::host::SingleInstance::activationRequested, &view,
                         [&view](const QByteArray &token) { qv::host::WindowActivation::bringToFront(&view, token); });
        qv::Platform::registerWindowController(std::make_unique<qv::host::QtWindowController>(&view, screenInfo));

        auto entry = qv::AppEntry::main(&view);
        status = QGuiApplication::exec();
        qv::Platform::reset();
    }
    return status;
}
