#include "app/appentry.h"

#include "app/container.h"
#include "app/loaded.h"
#include "app/platform/platform.h"
#include "app/platform/platformerror.h"
#include "store/securekeyvaluestore.h"
#include "store/startupreaders.h"
#include "ui/qv.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>

namespace qv {
namespace {

std::optional<StartupValues> &startup()
{
    static std::optional<StartupValues> values;
    return values;
}

} // namespace

void AppEntry::init() {}

QCoro::Task<void> AppEntry::main(QQuickView *view)
{
    const QPointer<QQuickView> guard(view);
    WindowControllerPlugin *window = Platform::windowController();
    window->ensureInitialized();
    try {
        co_await window->waitUntilReadyToShow(WindowOptions{
            .size = QSize(1440, 900),
            .minimumSize = QSize(1024, 640),
            .center = true,
            .title = QStringLiteral("Quorvant Teacher"),
        });
    } catch (const PlatformError &e) {
        qWarning().noquote() << "Window:" << e.message();
    }
    // Showing and focusing are requested, not awaited.
    window->show();
    window->focus();

    startup() = co_await readStartupValues(std::make_shared<SecureKeyValueStore>());
    if (!guard)
        co_return;
    start(view, Container::Overrides{.store = startup()->store,
                                     .initialSession = startup()->session,
                                     .initialSettings = startup()->settings});
}

Container *AppEntry::start(QQuickView *view, Container::Overrides overrides)
{
    // The view owns the container, so it outlives the engine's screens and goes with the window.
    auto *container = new Container(std::move(overrides), view);
    Loaded::setRegistry(container->entries());
    // The module's QML types live in the library's resources.
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    // The style can be chosen once per process, before the first QML that uses the controls.
    static const bool themed = [] {
        Qv::loadFonts();
        Qv::buildTheme();
        return true;
    }();
    Q_UNUSED(themed);
    // Every text follows the desktop's own text size, times the user's setting.
    if (const ScreenInfoPlugin *screens = Platform::screenInfo())
        Qv::instance()->setPlatformTextScale(screens->textScaleFactor());
    view->setSource(QUrl(QStringLiteral("qrc:/Quorvant/app/TeacherApp.qml")));
    return container;
}

QCoro::Task<StartupValues> AppEntry::readStartupValues(std::shared_ptr<KeyValueStore> store)
{
    std::optional<AuthSession> session = co_await loadSession(store.get());
    AppSettings settings = co_await loadSettings(store.get());
    co_return StartupValues{.store = std::move(store), .session = std::move(session), .settings = settings};
}

const StartupValues *AppEntry::startupValues()
{
    return startup() ? &*startup() : nullptr;
}

} // namespace qv
