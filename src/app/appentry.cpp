#include "app/appentry.h"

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
    // The module's QML types live in the library's resources.
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    Qv::loadFonts();
    Qv::buildTheme();
    view->setSource(QUrl(QStringLiteral("qrc:/Quorvant/app/Main.qml")));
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
