#include "app/appentry.h"

#include "app/app.h"
#include "app/loaded.h"
#include "auth/startupsessionreader.h"
#include "core/platform/platform.h"
#include "core/platform/platformerror.h"
#include "store/securekeyvaluestore.h"
#include "store/startupreaders.h"
#include "ui/passwordtextaccessible.h"
#include "ui/theme.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>

#include <thread>

namespace {
Q_LOGGING_CATEGORY(lcApp, "qv.app")
}

namespace qv {
namespace {

std::optional<StartupValues> &startup()
{
    static std::optional<StartupValues> values;
    return values;
}

// The bundled fonts being loaded, from beginInit() until init() has waited for them. A process that ends
// without init() (a second start handing over, a test) still waits for the thread as it goes.
std::optional<std::jthread> &fontLoading()
{
    static std::optional<std::jthread> loading;
    return loading;
}

// What prepare() started and main() takes over: the store's reads under way, and the root being compiled.
struct Preparation {
    std::optional<QCoro::Task<StartupValues>> reading;
    QPointer<QQmlComponent> preload;
};

Preparation &preparation()
{
    static Preparation prepared;
    return prepared;
}

} // namespace

void AppEntry::beginInit()
{
    // Once per process. The style must be chosen before the first QML that uses the controls, and a text
    // input's accessible interface is made as the input is created: both here, now. The font database is
    // thread-safe, so the bundled fonts are read (and the desktop's font set-up with them) on a thread of
    // their own.
    static const bool begun = [] {
        fontLoading().emplace([] { Theme::loadFonts(); });
        Theme::buildTheme();
        PasswordTextAccessible::install();
        return true;
    }();
    Q_UNUSED(begun);
}

void AppEntry::init()
{
    beginInit();
    // Fonts added while a window exists make it lay out every text again in its next frame: the bundled
    // ones are in before the first window.
    if (fontLoading() && fontLoading()->joinable())
        fontLoading()->join();
}

namespace {

const QUrl &rootUrl()
{
    static const QUrl url(QStringLiteral("qrc:/Quorvant/app/TeacherApp.qml"));
    return url;
}

void prepareEngine(QQmlEngine *engine)
{
    // The module's QML types live in the library's resources.
    engine->addImportPath(QStringLiteral("qrc:/"));
}

} // namespace

void AppEntry::prepare(QQmlEngine *engine)
{
    Preparation &prepared = preparation();
    if (prepared.reading)
        return;
    beginInit();
    // The engine owns the component, so an engine that goes first takes it along. The task starts at once:
    // the store's first calls are made before this returns.
    prepareEngine(engine);
    prepared.preload = new QQmlComponent(engine, rootUrl(), QQmlComponent::Asynchronous, engine);
    prepared.reading.emplace(readStartupValues(std::make_shared<SecureKeyValueStore>()));
}

QCoro::Task<void> AppEntry::main(QQuickView *view)
{
    const QPointer<QQuickView> guard(view);
    prepare(view->engine());
    Preparation &prepared = preparation();
    QCoro::Task<StartupValues> reading = std::move(*prepared.reading);
    prepared.reading.reset();
    const QPointer<QQmlComponent> preload = prepared.preload;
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
        qCWarning(lcApp).noquote() << "Window:" << e.message();
    }
    // Showing and focusing are requested, not awaited.
    window->show();
    window->focus();

    // While the store answers, the engine has been loading and compiling the root and everything it imports
    // (the controls style among them) on its loader thread; the view then finds them compiled.
    startup() = co_await std::move(reading);
    if (!guard)
        co_return;
    start(view, App::Overrides{.store = startup()->store,
                                     .initialSession = startup()->session,
                                     .initialSettings = startup()->settings});
    delete preload.data();
}

App *AppEntry::start(QQuickView *view, App::Overrides overrides)
{
    // The view owns the container, so it outlives the engine's screens and goes with the window.
    auto *container = new App(std::move(overrides), view);
    Loaded::setRegistry(container->entries());
    prepareEngine(view->engine());
    init();
    // Every text follows the desktop's own text size, times the user's setting.
    if (const ScreenInfoPlugin *screens = Platform::screenInfo())
        Theme::instance()->setPlatformTextScale(screens->textScaleFactor());
    // The page behind every screen is the window's own clear colour: it costs nothing to draw.
    view->setColor(Theme::page());
    view->setSource(rootUrl());
    return container;
}

QCoro::Task<StartupValues> AppEntry::readStartupValues(std::shared_ptr<KeyValueStore> store)
{
    // Both reads are under way before either is awaited: neither needs the other's answer.
    QCoro::Task<std::optional<AuthSession>> sessionRead = loadSession(store.get());
    QCoro::Task<AppSettings> settingsRead = loadSettings(store.get());
    std::optional<AuthSession> session = co_await std::move(sessionRead);
    AppSettings settings = co_await std::move(settingsRead);
    co_return StartupValues{.store = std::move(store), .session = std::move(session), .settings = settings};
}

const StartupValues *AppEntry::startupValues()
{
    return startup() ? &*startup() : nullptr;
}

} // namespace qv
