#pragma once

#include "core/appconfig.h"
#include "app/entryregistry.h"
#include "auth/authsession.h"
#include "features/login/signinholds.h"
#include "store/appsettings.h"
#include "store/keyvaluestore.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class QJSEngine;
class QNetworkAccessManager;
class QQmlEngine;

namespace qv {

class AuthApi;
class GraphqlClient;
class LiveTestApi;
class LiveTestHostHub;
class Router;
class SessionController;
class SettingsController;
class SoundBoard;
struct RunArgs;

// The program's one dependency container. Kept entries (config, HTTP client, store, session and settings
// controllers, backend clients, sound board, router) are made on first use and live as long as it does.
// Disposable entries live in its registry, held by the screens that show them (QML: Loaded and Held), under
// the names of Entries (features/entries.h):
//   liveTests, pastSessions, companies  lists that load again when the session's company id changes
//   batches (key: test id), result (key: session id)  loaded families
//   run (key: RunArgs, equal by session id)  the run controller, made by the run factory
// QML reaches it as the singleton App. Screens hand its services to their view models as typed properties
// (`api: App.liveTestApi`, `router: App.router`, `entries: App.entries`); nothing below reaches for the App.
class App : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(qv::AuthSession session READ sessionOrEmpty NOTIFY sessionChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY sessionChanged)
    Q_PROPERTY(qv::AppSettings settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(qv::Router *router READ router CONSTANT)
    Q_PROPERTY(qv::SessionController *sessionController READ sessionController CONSTANT)
    Q_PROPERTY(qv::SettingsController *settingsController READ settingsController CONSTANT)
    Q_PROPERTY(qv::SoundBoard *sounds READ sounds CONSTANT)
    Q_PROPERTY(qv::LiveTestApi *liveTestApi READ liveTestApi CONSTANT)
    Q_PROPERTY(qv::EntryReloader *entries READ entries CONSTANT)
    Q_PROPERTY(qv::SignInHolds *signInHolds READ signInHolds CONSTANT)
    // The backend's base address, which question pictures given as a path are fetched from.
    Q_PROPERTY(QString apiBase READ apiBase CONSTANT)
    Q_MOC_INCLUDE("nav/router.h")
    Q_MOC_INCLUDE("auth/sessioncontroller.h")
    Q_MOC_INCLUDE("store/settingscontroller.h")
    Q_MOC_INCLUDE("sound/soundboard.h")
    Q_MOC_INCLUDE("api/livetestapi.h")

public:
    // The start-up values put in when the container is made; tests may also replace the endpoints.
    struct Overrides {
        std::shared_ptr<KeyValueStore> store = {};
        std::optional<AuthSession> initialSession = {};
        AppSettings initialSettings = {};
        std::optional<AppConfig> config = {};
    };

    using RunFactory = std::function<QObject *(const RunArgs &args)>;
    // Makes a new hub client, not yet connected, for one run.
    using HostHubFactory = std::function<std::unique_ptr<LiveTestHostHub>()>;

    static constexpr int PastSessionsCount = 100;

    explicit App(Overrides overrides, QObject *parent = nullptr);
    ~App() override;

    // The container of the program, or null before it is made; what the QML singleton App gives. Everything
    // else has its services handed in.
    static App *current();
    static App *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    const AppConfig &config() const { return m_config; }
    QString apiBase() const { return m_config.apiBase(); }
    QNetworkAccessManager *http();
    KeyValueStore *store();
    SessionController *sessionController();
    SettingsController *settingsController();
    AuthApi *authApi();
    GraphqlClient *graphql();
    LiveTestApi *liveTestApi();
    SoundBoard *sounds();
    Router *router();
    EntryRegistry *entries();
    SignInHolds *signInHolds() { return &m_signInHolds; }

    // A new hub client per call, to the configured hub address with the session's valid token.
    HostHubFactory hostHubFactory();
    // Replaces the run family's maker (tests); by default one RunController per run, with its own hub client.
    void setRunFactory(RunFactory factory);

    AuthSession sessionOrEmpty();
    bool hasSession();
    AppSettings settings();

    // The routes' signed-in flag: a session without a coaching counts only while no sign-in hold is held.
    bool signedInForRoutes() const;

    // Starts the session controller's sign-out without waiting for it.
    Q_INVOKABLE void signOut();
    // Toggles full screen without waiting (F11, the settings dialog, the stage).
    Q_INVOKABLE void toggleFullScreen();
    // Loads a held entry again (no effect when nobody holds it).
    Q_INVOKABLE void invalidate(const QString &entry, const QVariant &key = {});

signals:
    void sessionChanged();
    void settingsChanged();

private:
    void defineEntries();
    RunFactory defaultRunFactory();
    void followSession();
    void updateSignedIn();

    Overrides m_overrides;
    AppConfig m_config;
    std::unique_ptr<QNetworkAccessManager> m_http;
    std::unique_ptr<SessionController> m_sessionController;
    std::unique_ptr<SettingsController> m_settingsController;
    std::unique_ptr<AuthApi> m_authApi;
    std::unique_ptr<GraphqlClient> m_graphql;
    std::unique_ptr<LiveTestApi> m_liveTestApi;
    std::unique_ptr<SoundBoard> m_sounds;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<EntryRegistry> m_entries;
    RunFactory m_runFactory;
    SignInHolds m_signInHolds;
};

} // namespace qv
