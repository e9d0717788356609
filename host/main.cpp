// Quorvant_Teacher: owns the process and the one window, hosts the UI engine that runs the App, and
// registers the platform plugins. No application logic lives here.
#include "app/appentry.h"
#include "app/debuglog.h"
#include "app/platform/platform.h"
#include "firstframeexit.h"
#include "plugins/qtaudioplayer.h"
#include "plugins/qtkeychainstorage.h"
#include "plugins/qtscreeninfo.h"
#include "plugins/qturlopener.h"
#include "plugins/qtwindowcontroller.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

int main(int argc, char *argv[])
{
    qv::DebugLog::install();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quorvant Teacher"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvant Teacher"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quorvant"));
    QGuiApplication::setQuitOnLastWindowClosed(true);
    qv::AppEntry::init();

    int status = 0;
    {
        // The UI engine's view is the main window; it is created hidden and shown by the App's entry.
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QGuiApplication::quit);
        qv::host::FirstFrameExit::installFromEnvironment(&view);

        auto screens = std::make_unique<qv::host::QtScreenInfo>();
        auto *screenInfo = screens.get();
        qv::Platform::registerAudioPlayer(std::make_unique<qv::host::QtAudioPlayerPlugin>());
        qv::Platform::registerSecureStorage(std::make_unique<qv::host::QtKeychainStorage>());
        qv::Platform::registerScreenInfo(std::move(screens));
        qv::Platform::registerUrlOpener(std::make_unique<qv::host::QtUrlOpener>());
        qv::Platform::registerWindowController(std::make_unique<qv::host::QtWindowController>(&view, screenInfo));

        auto entry = qv::AppEntry::main(&view);
        status = QGuiApplication::exec();
        qv::Platform::reset();
    }
    return status;
}
