// A restart of the program against a real Secret Service: the session and the settings written by one
// lifetime are what the next one starts with.
#include "appdriver.h"
#include "fakeplatform.h"

#include "core/appconfig.h"
#include "app/appentry.h"
#include "core/platform/platform.h"
#include "demobackend.h"
#include "plugins/qtkeychainstorage.h"
#include "store/securekeyvaluestore.h"

#include <QTest>

using namespace qv;

// Plays two lifetimes of the program in one process. The demo backend and the keychain outlive the
// first AppDriver, so whatever the second one knows must have come back through startupValues().
class TstAppRestart : public QObject {
    Q_OBJECT

    std::unique_ptr<demo::DemoBackend> m_backend;

    // Call it only after init() has started the backend, because both service addresses are read
    // from the running instance. The store that read the values is handed on with them.
    App::Overrides overrides(StartupValues values)
    {
        const QString base = m_backend->baseUrl().toString();
        return {.store = values.store,
                .initialSession = values.session,
                .initialSettings = values.settings,
                .config = AppConfig(base, base, m_backend->options().apikey)};
    }

    // What a start of the program reads from the keychain.
    static StartupValues startupValues()
    {
        // A new store object on each call, so the second read cannot be answered from an object of
        // the first lifetime.
        return QCoro::waitFor(AppEntry::readStartupValues(std::make_shared<SecureKeyValueStore>()));
    }

    // Looks into the keychain past the app's own objects. A missing entry comes back as an empty
    // string, so contains() is false and the QTRY loops below keep polling.
    static QString stored(const QString &key)
    {
        SecureKeyValueStore store;
        return QCoro::waitFor(store.read(key)).value_or(QString());
    }

private slots:
    void init()
    {
        demo::DemoOptions options;
        options.port = 0;
        options.pace = 0;
        m_backend = std::make_unique<demo::DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));

        Platform::reset();
        Platform::registerAudioPlayer(std::make_unique<RecordingAudio>());
        Platform::registerSecureStorage(std::make_unique<host::QtKeychainStorage>());
        Platform::registerScreenInfo(std::make_unique<OneDisplay>());
        Platform::registerUrlOpener(std::make_unique<RecordingOpener>());
        Platform::registerWindowController(std::make_unique<ScriptedWindow>());
    }

    void cleanup()
    {
        m_backend.reset();
        Platform::reset();
    }

    void aRestartKeepsTheSessionAndTheSettings()
    {
        const StartupValues first = startupValues();
        // Needs a keychain without a session; one left by an earlier run fails here instead of
        // making the restart look good.
        QVERIFY(!first.session);
        {
            AppDriver app(overrides(first));
            app.signIn(QStringLiteral("teacher@demo.test"), QStringLiteral("quorvant-demo"));
            QTRY_VERIFY_WITH_TIMEOUT(app.shows("home.screen"), 10000);
            app.click("home.account");
            QTRY_VERIFY(app.shows("settings.dialog"));
            app.click("settings.textSize.125");
            // The app is destroyed at the end of this block, so the test first waits until the
            // choice has reached the keychain: button 125 is stored as 1.25.
            QTRY_VERIFY_WITH_TIMEOUT(stored(KeyValueStore::settingsKey()).contains("\"textScale\":1.25"),
                                     10000);
            QTRY_VERIFY_WITH_TIMEOUT(stored(KeyValueStore::sessionKey()).contains("refreshToken"), 10000);
        }

        // Read only after the first AppDriver is gone, as a new start would.
        const StartupValues second = startupValues();
        QVERIFY(second.session);
        AppDriver again(overrides(second));
        QTRY_VERIFY_WITH_TIMEOUT(again.shows("home.screen"), 10000);
        QVERIFY(!again.find("login.screen"));
        QCOMPARE(again.container()->settings().textScale, 1.25);
        QCOMPARE(again.text("home.account.email"), QStringLiteral("teacher@demo.test"));
        QTRY_VERIFY_WITH_TIMEOUT(!again.findAll("liveTest.start").isEmpty(), 10000);
    }
};

QTEST_MAIN(TstAppRestart)
#include "tst_apprestart.moc"
