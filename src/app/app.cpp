/*
 * Builds the program's services on first request and wires them together. A getter keeps what it
 * makes and first pulls in what that object needs, so liveTestApi() also brings up the session
 * controller, the GraphQL client and the network manager. The session controller sits at the
 * centre: its token feeds the backend clients, and its change signal passes through
 * followSession() to the registry's company id, the router's signed-in flag and QML. Screen data
 * comes from loaders and a run factory defined in the registry. On destruction, running requests
 * are aborted before the services go.
 */
#include "app/app.h"

#include "api/graphqlclient.h"
#include "api/graphqllivetestapi.h"
#include "api/messageof.h"
#include "api/sessionexpiredexception.h"
#include "core/fullscreen.h"
#include "features/entries.h"
#include "nav/router.h"
#include "auth/sessioncontroller.h"
#include "auth/supabaseauthapi.h"
#include "live/runargs.h"
#include "live/runcontroller.h"
#include "live/signalrhosthub.h"
#include "sound/audiosoundboard.h"
#include "store/securekeyvaluestore.h"
#include "store/settingscontroller.h"

#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>

namespace qv {
namespace {

// A QPointer, so it reads null once the container it points to is destroyed. The latest container
// made is the current one.
QPointer<App> &currentApp()
{
    static QPointer<App> container;
    return container;
}

// Given to the registry to turn a loader's failure into what a screen shows. Rethrowing is how the
// type behind the pointer is found, so the pointer must not be null. Only an expired session sets
// the flag; the text comes from messageOf() in either case.
LoadError readLoadError(const std::exception_ptr &error)
{
    bool expired = false;
    try {
        std::rethrow_exception(error);
    } catch (const SessionExpiredException &) {
        expired = true;
    } catch (...) {
    }
    return {messageOf(error), expired};
}

template <typename T> QVariant listValue(const QList<T> &items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const T &item : items)
        list.append(QVariant::fromValue(item));
    return list;
}

// Gives the same key for a run whether it is asked for by RunArgs or by a plain session id. Other
// RunArgs fields play no part: two arguments that share a session id name the same run.
QString runKey(const QVariant &key)
{
    if (key.canConvert<RunArgs>() && key.metaType() == QMetaType::fromType<RunArgs>())
        return key.value<RunArgs>().sessionId;
    return key.toString();
}

} // namespace

// m_overrides is declared before m_config in the class, so it is already filled when m_config
// reads the configuration from it. Swapping the two declarations would break that.
App::App(Overrides overrides, QObject *parent)
    : QObject(parent), m_overrides(std::move(overrides)),
      m_config(m_overrides.config.value_or(AppConfig::fromBuild()))
{
    if (!m_overrides.store)
        m_overrides.store = std::make_shared<SecureKeyValueStore>();
    // A session without a company counts as signed in only while nothing is held, so each change
    // of the holds can change the router's flag.
    connect(&m_signInHolds, &SignInHolds::changed, this, &App::updateSignedIn);
    currentApp() = this;
}

App::~App()
{
    // Requests still under way end now, while everything their callers touch is still here: each caller
    // resumes with "Operation canceled" instead of waiting for ever on a reply that goes with the network
    // manager. A caller may start another request as it ends; a few rounds settle that.
    for (int round = 0; m_http && round < 3; ++round) {
        // Guarded pointers, because aborting one reply resumes its caller, which may delete
        // another reply of this list before the loop gets to it.
        QList<QPointer<QNetworkReply>> running;
        for (QNetworkReply *reply : m_http->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
            if (reply->isRunning())
                running << reply;
        }
        if (running.isEmpty())
            break;
        for (const QPointer<QNetworkReply> &reply : running) {
            if (reply)
                reply->abort();
        }
    }
    // Screens are gone by now; entries first, so nothing they started lands on a controller being deleted.
    m_entries.reset();
    // A container made later may have taken the place already; it must not be cleared by an
    // earlier one going away.
    if (currentApp() == this)
        currentApp() = nullptr;
}

App *App::current()
{
    return currentApp();
}

App *App::create(QQmlEngine *, QJSEngine *)
{
    App *container = current();
    // The QML engine takes ownership of what a singleton's create() returns unless told otherwise,
    // and would then delete a container that belongs to C++.
    if (container)
        QJSEngine::setObjectOwnership(container, QJSEngine::CppOwnership);
    return container;
}

QNetworkAccessManager *App::http()
{
    if (!m_http) {
        // Schools put their networks behind HTTP proxies: every connection of the program (the hub's
        // WebSocket too) takes the desktop's proxy settings and the http_proxy, https_proxy and no_proxy
        // environment, as Qt reads them through libproxy.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        m_http = std::make_unique<QNetworkAccessManager>();
    }
    return m_http.get();
}

KeyValueStore *App::store()
{
    return m_overrides.store.get();
}

SessionController *App::sessionController()
{
    if (!m_sessionController) {
        // The GraphQL client is passed as a callback because graphql() itself asks for the session
        // controller. Calling it here, while m_sessionController is still null, would recurse
        // without end.
        m_sessionController = std::make_unique<SessionController>(authApi(), store(), m_overrides.initialSession,
                                                                  [this] { return graphql(); });
        connect(m_sessionController.get(), &SessionController::sessionChanged, this, &App::followSession);
    }
    return m_sessionController.get();
}

SettingsController *App::settingsController()
{
    if (!m_settingsController) {
        m_settingsController = std::make_unique<SettingsController>(store(), m_overrides.initialSettings);
        connect(m_settingsController.get(), &SettingsController::settingsChanged, this,
                &App::settingsChanged);
    }
    return m_settingsController.get();
}

AuthApi *App::authApi()
{
    if (!m_authApi)
        m_authApi = std::make_unique<SupabaseAuthApi>(http(), m_config);
    return m_authApi.get();
}

GraphqlClient *App::graphql()
{
    if (!m_graphql) {
        SessionController *session = sessionController();
        // The client gets a way to ask for a token, not a token, so it can pick up a refreshed
        // one. The raw session pointer stays good because the controller is never replaced once
        // made.
        m_graphql = std::make_unique<GraphqlClient>(http(), m_config.graphqlUri(),
                                                    [session] { return session->validToken(); });
    }
    return m_graphql.get();
}

LiveTestApi *App::liveTestApi()
{
    if (!m_liveTestApi) {
        SessionController *session = sessionController();
        m_liveTestApi = std::make_unique<GraphqlLiveTestApi>(graphql(), http(), m_config,
                                                             [session] { return session->validToken(); });
    }
    return m_liveTestApi.get();
}

SoundBoard *App::sounds()
{
    if (!m_sounds) {
        // The mute switch is read at every play, so a change counts from the next effect.
        QPointer<App> self(this);
        m_sounds = std::make_unique<AudioSoundBoard>([self] { return self && self->settings().muted; });
    }
    return m_sounds.get();
}

Router *App::router()
{
    if (!m_router) {
        // Made first for its side effect: without a controller signedInForRoutes() looks only at
        // whether a start-up session was given, and would ignore a missing company and the sign-in
        // holds.
        sessionController();
        m_router = std::make_unique<Router>(signedInForRoutes());
    }
    return m_router.get();
}

EntryRegistry *App::entries()
{
    if (!m_entries) {
        m_entries = std::make_unique<EntryRegistry>(readLoadError);
        const std::optional<AuthSession> &session = sessionController()->session();
        // Seeded here because followSession() passes the company id on only once the registry
        // exists; earlier session changes have not reached it.
        m_entries->setCompanyId(session ? session->companyId() : std::nullopt);
        defineEntries();
    }
    return m_entries.get();
}

void App::defineEntries()
{
    // Each loader takes what it needs before its first wait and touches nothing of the container after it.
    m_entries->defineLoaded(Entries::liveTests(),
                            {.loader = [this](QVariant) -> QCoro::Task<QVariant> {
                                 LiveTestApi *api = liveTestApi();
                                 co_return listValue(co_await api->liveTests());
                             },
                             .watchesCompanyId = true});
    m_entries->defineLoaded(Entries::pastSessions(),
                            {.loader = [this](QVariant) -> QCoro::Task<QVariant> {
                                 LiveTestApi *api = liveTestApi();
                                 co_return listValue(co_await api->sessions(PastSessionsCount));
                             },
                             .watchesCompanyId = true});
    m_entries->defineLoaded(Entries::companies(),
                            {.loader = [this](QVariant) -> QCoro::Task<QVariant> {
                                 AuthApi *api = authApi();
                                 GraphqlClient *client = graphql();
                                 co_return listValue(co_await api->companies(client));
                             },
                             .watchesCompanyId = true});
    // This family and the result family are looked up by the id in their key and, unlike the three
    // lists above, do not watch the company id.
    m_entries->defineLoaded(Entries::batches(),
                            {.loader = [this](QVariant key) -> QCoro::Task<QVariant> {
                                 LiveTestApi *api = liveTestApi();
                                 co_return listValue(co_await api->batches(key.toString()));
                             }});
    m_entries->defineLoaded(Entries::result(),
                            {.loader = [this](QVariant key) -> QCoro::Task<QVariant> {
                                 LiveTestApi *api = liveTestApi();
                                 co_return QVariant::fromValue(co_await api->result(key.toString()));
                             }});
    m_entries->defineHeld(Entries::run(), {.factory =
                                                      [this](const QVariant &key) -> QObject * {
                                                          // The default is filled in at the first run, so
                                                          // setRunFactory() works before or after the entries
                                                          // are defined. A later replacement affects only
                                                          // controllers made from then on.
                                                          if (!m_runFactory)
                                                              m_runFactory = defaultRunFactory();
                                                          RunArgs args;
                                                          // A plain string key leaves every other RunArgs
                                                          // field at its default. The key is told apart by
                                                          // exact type, as in runKey().
                                                          if (key.metaType() == QMetaType::fromType<RunArgs>())
                                                              args = key.value<RunArgs>();
                                                          else
                                                              args.sessionId = key.toString();
                                                          QObject *controller = m_runFactory(args);
                                                          // A QObject without a parent that reaches QML
                                                          // through a call may be claimed by the JavaScript
                                                          // garbage collector; this keeps its lifetime in C++
                                                          // hands.
                                                          if (controller)
                                                              QJSEngine::setObjectOwnership(
                                                                  controller, QJSEngine::CppOwnership);
                                                          return controller;
                                                      },
                                                  .keyOf = runKey});
}

// The network manager, session controller and address are fetched now and captured, so the
// returned factory does not touch the container. It must not be called after those two objects are
// gone.
App::HostHubFactory App::hostHubFactory()
{
    QNetworkAccessManager *network = http();
    SessionController *session = sessionController();
    const QUrl hubUri = m_config.liveTestHubUri();
    return [network, session, hubUri]() -> std::unique_ptr<LiveTestHostHub> {
        return std::make_unique<SignalrHostHub>(hubUri, [session] { return session->validToken(); }, network);
    };
}

App::RunFactory App::defaultRunFactory()
{
    return [this](const RunArgs &args) -> QObject * {
        // The caller receives a bare pointer to a new controller. Each run gets its own hub
        // factory, while the live test API is shared.
        return new RunController(args, hostHubFactory(), liveTestApi());
    };
}

void App::setRunFactory(RunFactory factory)
{
    m_runFactory = std::move(factory);
}

AuthSession App::sessionOrEmpty()
{
    return sessionController()->sessionOrEmpty();
}

bool App::hasSession()
{
    return sessionController()->signedIn();
}

AppSettings App::settings()
{
    return settingsController()->settings();
}

// With a controller, no session gives false and a session with a company gives true whatever is
// held. A session without a company gives true with no hold and false while one is held, which
// keeps the routes on the signed-out side until the hold is released.
bool App::signedInForRoutes() const
{
    if (!m_sessionController)
        return m_overrides.initialSession.has_value();
    const std::optional<AuthSession> &session = m_sessionController->session();
    if (!session)
        return false;
    return session->hasCompany() || !m_signInHolds.held();
}

// The registry learns the new company id and the router its flag before sessionChanged is emitted,
// so QML handlers of that signal find both up to date. It runs only from the controller's own
// signal, so m_sessionController is set.
void App::followSession()
{
    // The lists watch only the company id: a refreshed token of the same coaching reloads nothing.
    if (m_entries) {
        const std::optional<AuthSession> &session = m_sessionController->session();
        m_entries->setCompanyId(session ? session->companyId() : std::nullopt);
    }
    updateSignedIn();
    emit sessionChanged();
}

// Without a router there is nothing to update: router() works out the flag itself when it makes
// one.
void App::updateSignedIn()
{
    if (m_router)
        m_router->setSignedIn(signedInForRoutes());
}

void App::signOut()
{
    sessionController()->signOut();
}

void App::toggleFullScreen()
{
    // The qualifier is needed: the bare name would find this method and call itself for ever.
    qv::toggleFullScreen();
}

void App::invalidate(const QString &entry, const QVariant &key)
{
    entries()->invalidate(entry, key);
}

} // namespace qv
